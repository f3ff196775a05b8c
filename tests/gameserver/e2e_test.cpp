// The game server over real connections, with the client's own connection
// code at the other end: two players register, log in, meet in a private
// lobby and play a game to its end with computer orders; the copies follow
// the authority, the game is saved and rated. Then the faults: a player who
// drops out and comes back, and messages that close only their connection.

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "connection/client_controller.h"
#include "corewrapper/advisor.h"
#include "corewrapper/selfplay.h"
#include "gameserver/net.h"
#include "memory_store.h"
#include "scripted_server.h"
#include "server/requests.h"

namespace zarvok::gameserver {
namespace {

using connection::ClientControllerMode;
using server::ServerToClient;
using server::ServerToClientType;

// One player: the client's connection, what arrived, and its game.
struct Seat {
    // Members are built in declaration order, so `trace` already exists when the client is given
    // its address.
    Seat(const std::string& address, std::string name)
        : client(address, true, {}, &trace), name(std::move(name)) {}

    void pump() {
        // Appends each arrived message to the inbox; the inbox is never cleared, and `taken`
        // indexes into it.
        client.Update([this](ServerToClient m) { inbox.push_back(std::move(m)); });
    }
    // The next message not yet taken.
    std::optional<ServerToClient> take() {
        pump();
        // Gives nothing once every message in the inbox has been handed out; a handed-out message
        // stays in the inbox as a copy.
        if (taken == inbox.size()) return std::nullopt;
        return inbox[taken++];
    }

    std::ostringstream trace;
    connection::ClientController client;
    std::string name;
    std::vector<ServerToClient> inbox;
    std::size_t taken = 0;
    // The seat's own replica of the game, built from the room's saved game, together with the
    // advisor that picks its orders.
    std::unique_ptr<corewrapper::Wrapper> copy;
    std::unique_ptr<corewrapper::Advisor> advisor;
    // The turn of the last order sent, or -1 before any; it keeps a seat to one order per turn.
    int64_t orderedTurn = -1;
};

class EndToEnd : public ::testing::Test {
protected:
    // The directory must exist before start, because the server saves games under it.
    void SetUp() override {
        std::filesystem::create_directories(dir);
        start();
    }
    void TearDown() override {
        // The server is destroyed before its directory is removed, so it writes nothing into a
        // deleted tree.
        server.reset();
        std::filesystem::remove_all(dir);
    }
    void start() {
        ServerSettings s;
        // Port 0 lets the system choose a free port, which Port() then reports for the seats'
        // address.
        s.port = 0;
        HubSettings h;
        h.savedGamesDir = (dir / "games").string();
        // A fixed clock makes every time the hub records the same on each run.
        h.clockMs = [] { return int64_t{1'700'000'000'000}; };
        auto st = std::make_unique<testing::MemoryStore>();
        // A raw pointer is kept so accounts can be checked after the store's ownership moves into
        // the server; it stays valid while `server` lives.
        store = st.get();
        server = std::make_unique<GameServer>(s, std::move(st), h, log);
        server->Start();
        address = "127.0.0.1:" + std::to_string(server->Port());
    }
    // The next message of a seat, waiting for it (a few seconds at most).
    ServerToClient next(Seat& seat) {
        // 5000 polls with 1 ms sleeps wait about five seconds in all.
        for (int i = 0; i < 5000; ++i) {
            if (auto m = seat.take()) return *m;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << seat.name << " got nothing";
        // On a timeout a failure is recorded and a default message is returned, so the caller's
        // checks fail instead of the test hanging.
        return {};
    }
    // Registers (once) and logs in.
    server::LoginRes login(Seat& seat) {
        // A killed or never connected client is connected again first; TryConnect gives no error
        // text on success.
        if (seat.client.Mode() == ClientControllerMode::Dead) {
            EXPECT_EQ(seat.client.TryConnect(), std::nullopt);
        }
        // `registered` outlives the seats, so a second seat with the same name only logs in.
        if (!registered.contains(seat.name)) {
            seat.client.Send(server::NewRegisterReq(seat.name, "pw of " + seat.name, seat.name + "@x.org"));
            EXPECT_TRUE(next(seat).GeneralRes.Ok);
            registered.insert(seat.name);
        }
        seat.client.Send(server::NewLoginReq(seat.name, "pw of " + seat.name));
        return next(seat).LoginRes;
    }
    void joinGame(Seat& seat, const std::string& savedGame) {
        // The replica and the advisor are both built from the same saved game text; the ASSERT
        // leaves only this helper.
        seat.copy = corewrapper::Deserialize(savedGame);
        seat.advisor = corewrapper::Advisor::FromSaved(savedGame, 1, seat.name);
        ASSERT_TRUE(seat.copy && seat.advisor);
    }
    // Applies what arrived; gives the computer's order when the seat must play.
    void play(Seat& seat) {
        // Every arrived message is applied before deciding, so the decision uses the newest state;
        // messages of any other kind are reported and skipped.
        while (auto m = seat.take()) {
            if (m->T != ServerToClientType::GameMsgT) {
                ADD_FAILURE() << "a message of kind " << static_cast<int>(m->T) << " in the game";
                continue;
            }
            // The copy is updated before the advisor, for each message in arrival order.
            seat.copy->ClientUpdate(*m->GameMsg, seat.name);
            seat.advisor->Apply(*m->GameMsg);
        }
        const corewrapper::Player* me = seat.copy->FindPlayer(seat.name);
        // No order is sent after the end, while the seat is not playing, or when one was already
        // sent this turn.
        if (seat.copy->End() || me->State() != corewrapper::PlayerState::Playing ||
            seat.orderedTurn == seat.copy->TurnCounter()) {
            return;
        }
        // When the advisor has no order, `orderedTurn` is left as it is, so the next call tries
        // again.
        if (const auto order = seat.advisor->OrderFor(seat.name)) {
            seat.orderedTurn = seat.copy->TurnCounter();
            seat.client.Send(server::NewGameActionMsg(seat.copy->FindPlayer(seat.name)->SetBuffer(*order)));
        }
    }
    bool sameAsAuthority(const Seat& seat) {
        bool same = false;
        // The callback writes `same` by reference, and the result is read after Inspect returns.
        server->Inspect([&](const Hub& hub) {
            const auto* authority = hub.GameOf(seat.name);
            same = authority && corewrapper::SameGame(*authority, *seat.copy);
        });
        return same;
    }
    // The same history as the authority (mid-step, a copy cannot know the
    // orders the others have given).
    bool sameHistory(const Seat& seat) {
        bool same = false;
        server->Inspect([&](const Hub& hub) {
            const auto* authority = hub.GameOf(seat.name);
            // Different history lengths leave `same` false.
            if (!authority || authority->History().size() != seat.copy->History().size()) return;
            same = true;
            for (std::size_t i = 0; i < authority->History().size(); ++i) {
                // Each step is compared by SameMeaning, not by exact equality.
                same = same && corewrapper::SameMeaning(authority->History()[i], seat.copy->History()[i]);
            }
        });
        return same;
    }
    // Two logged-in players in a started game of these settings.
    void meet(Seat& ann, Seat& bob, const corewrapper::WrapperArgs& args) {
        // ann creates the lobby and gets its message, bob joins and gets one, then ann gets
        // another; after that each seat gets the room's start.
        ASSERT_EQ(login(ann).T, server::LoginResType::Success);
        ASSERT_EQ(login(bob).T, server::LoginResType::Success);
        ann.client.Send(server::NewCreatePrivateLobbyReq(args));
        const ServerToClient lobby = next(ann);
        ASSERT_EQ(lobby.T, ServerToClientType::LobbyMsgT);
        bob.client.Send(server::NewJoinPrivateLobbyReq(lobby.LobbyMsg.LobbyId));
        ASSERT_EQ(next(bob).T, ServerToClientType::LobbyMsgT);
        ASSERT_EQ(next(ann).T, ServerToClientType::LobbyMsgT);
        for (Seat* seat : {&ann, &bob}) {
            const ServerToClient init = next(*seat);
            ASSERT_EQ(init.T, ServerToClientType::InitRoomMsgT);
            joinGame(*seat, init.InitRoomMsg.value_or(""));
        }
    }

    // The directory is named after the current test, so each test gets its own.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("zarvok-e2e-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::ostringstream log;
    testing::MemoryStore* store = nullptr;
    std::unique_ptr<GameServer> server;
    std::string address;
    std::set<std::string> registered;
};

// A two-player game with game mode 0, map mode 0 and seed 11; the clock kind and its time come
// from the caller.
corewrapper::WrapperArgs classicS(corewrapper::TimeMode clock, int64_t time) {
    corewrapper::WrapperArgs a;
    a.GameMode = 0;
    a.MapMode = 0;
    a.Seed = 11;
    a.Players = 2;
    a.TimeMode = static_cast<int64_t>(clock);
    a.Time = time;
    return a;
}

TEST_F(EndToEnd, TwoPlayersMeetPlayAGameToItsEndAndItIsSavedAndRated) {
    Seat ann(address, "ann"), bob(address, "bob");
    meet(ann, bob, classicS(corewrapper::TimeMode::Normal, 600));
    // At most 200000 rounds of 200 µs, until both copies have reached the end.
    for (int i = 0; i < 200'000 && !(ann.copy->End() && bob.copy->End()); ++i) {
        play(ann);
        play(bob);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(ann.copy->End()) << "the game did not end";
    EXPECT_TRUE(sameAsAuthority(ann));
    EXPECT_TRUE(sameAsAuthority(bob));
    // More than ten history steps show that a real game was played.
    EXPECT_GT(ann.copy->History().size(), 10u);

    // Both leave; the answers carry the new ratings.
    std::map<std::string, double> after;
    for (Seat* seat : {&ann, &bob}) {
        seat->client.Send(server::NewLeaveRoomReq());
        const ServerToClient res = next(*seat);
        ASSERT_EQ(res.T, ServerToClientType::LeaveRoomResT);
        // The new rating comes under the key "elo0" of the leave answer and must equal what ann's
        // copy holds for that player.
        after[seat->name] = res.LeaveRoomRes.Eloes->at("elo0");
        EXPECT_EQ(after[seat->name], ann.copy->PlayerElo(seat->name));
        // After leaving, the client is back in Pending mode.
        EXPECT_EQ(seat->client.Mode(), ClientControllerMode::Pending);
    }
    EXPECT_NE(after["ann"], 1000);
    server->Inspect([](const Hub& hub) { EXPECT_EQ(hub.Rooms(), 0u); });
    // The store holds the same rating that the answer carried.
    EXPECT_EQ(store->accounts.at("ann").second.ratings.at("elo0"), after["ann"]);

    // The saved game replays into the same game.
    std::vector<std::filesystem::path> saved;
    for (const auto& e : std::filesystem::directory_iterator(dir / "games")) saved.push_back(e.path());
    // Exactly one game was saved.
    ASSERT_EQ(saved.size(), 1u);
    const std::string command = std::string(ZARVOK_CLI) + " replay " + saved[0].string() + " --check > /dev/null";
    // The command-line replay with --check must exit with status 0.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream f(saved[0], std::ios::binary);
    auto replay = corewrapper::Deserialize(std::string(std::istreambuf_iterator<char>(f), {}));
    ASSERT_TRUE(replay);
    EXPECT_TRUE(corewrapper::SameGame(*replay, *ann.copy));
}

TEST_F(EndToEnd, APlayerWhoDropsOutComesBackToAnEqualCopy) {
    Seat ann(address, "ann"), bob(address, "bob");
    // The Inf clock mode with time 0 is used for this game.
    meet(ann, bob, classicS(corewrapper::TimeMode::Inf, 0));
    for (int i = 0; i < 2000; ++i) {
        play(ann);
        play(bob);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        // The players stop after turn 8, mid-game, so there is a game for ann to return to.
        if (ann.copy->TurnCounter() > 8) break;
    }
    // The connection ends without a leave request, so ann's seat stays in the game.
    ann.client.Kill();  // the line goes dead
    for (int i = 0; i < 200; ++i) {
        play(bob);  // bob goes on giving orders; ann's seat waits
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A fresh seat under ann's name; `registered` already holds "ann", so it only logs in, and the
    // answer carries the room's saved game.
    Seat again(address, "ann");
    const server::LoginRes res = login(again);
    ASSERT_EQ(res.T, server::LoginResType::SuccessReconnected);
    joinGame(again, res.InitRoomMsg.value_or(""));
    EXPECT_EQ(again.client.Mode(), ClientControllerMode::Streaming);
    // Only the history is compared, because mid-step the copy cannot know the orders the others
    // have given.
    EXPECT_TRUE(sameHistory(again));
    const int64_t turn = again.copy->TurnCounter();
    // Play goes on until three more turns pass or the game ends, bounded at 5000 rounds.
    for (int i = 0; i < 5000 && again.copy->TurnCounter() < turn + 3 && !again.copy->End(); ++i) {
        play(again);
        play(bob);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    EXPECT_GE(again.copy->TurnCounter(), turn + 3) << "the game goes on with the returned player";
    // ann gives up; at the end every copy equals the authority.
    again.client.Send(server::NewGameActionMsg(
        again.copy->FindPlayer("ann")->SetFeelings(corewrapper::PlayerFeelings::Surrender)));
    for (int i = 0; i < 5000 && !(again.copy->End() && bob.copy->End()); ++i) {
        play(again);
        play(bob);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    EXPECT_TRUE(sameAsAuthority(again));
    EXPECT_TRUE(sameAsAuthority(bob));
}

// A raw WebSocket client that can send what the real client never would.
class RawPeer {
public:
    // Connects, limits each blocking read to five seconds, does the WebSocket handshake, then
    // reads the version the server sends first.
    explicit RawPeer(unsigned short port) : ws_(ioc_) {
        boost::asio::ip::tcp::resolver resolver(ioc_);
        boost::asio::connect(ws_.next_layer(), resolver.resolve("127.0.0.1", std::to_string(port)));
        // A server that never answers fails the test instead of hanging it.
        const timeval wait{5, 0};
        ::setsockopt(ws_.next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        ws_.handshake("127.0.0.1", "/");
        boost::beast::flat_buffer b;
        ws_.read(b);  // the version
    }
    // The server may close while a long message is still being written.
    void Send(const std::string& text) {
        ws_.text(true);
        boost::beast::error_code ignored;
        // Write errors are ignored because the server may close while a long message is still
        // being written.
        ws_.write(boost::asio::buffer(text), ignored);
    }
    // Whether the server closed the connection (read until it does).
    bool Closed() {
        boost::beast::flat_buffer b;
        boost::beast::error_code ec;
        ws_.read(b, ec);
        while (!ec) ws_.read(b, ec);  // what was on its way before the close
        // A receive timeout shows as would_block or try_again and counts as not closed; any other
        // error counts as closed.
        return ec != boost::asio::error::would_block && ec != boost::asio::error::try_again;
    }

private:
    boost::asio::io_context ioc_;
    boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_;
};

TEST_F(EndToEnd, MalformedOversizedAndOutOfTurnMessagesCloseOnlyTheirConnection) {
    Seat ann(address, "ann");
    ASSERT_EQ(login(ann).T, server::LoginResType::Success);
    const std::string outOfTurn = server::EncodeClientToServer(server::NewLeaveRoomReq());
    // The cases are text that is not JSON, a string for the type, a body of over 200000
    // characters, a leave-room request from a peer that is not logged in, and an unknown kind 200.
    const std::string cases[] = {"not json", "{\"T\":\"one\"}", std::string(200'000, ' ') + "{}", outOfTurn,
                                 "{\"T\":200}"};
    for (const std::string& text : cases) {
        // Each case gets a fresh connection, so one close cannot hide another.
        RawPeer peer(server->Port());
        peer.Send(text);
        EXPECT_TRUE(peer.Closed()) << text.substr(0, 20);
    }
    ann.client.Send(server::NewChangeEmail("still@x.org"));
    EXPECT_TRUE(next(ann).GeneralRes.Ok) << "the others' connection is untouched";
    // ann is the only session left, so each raw peer's session went away with its connection.
    server->Inspect([](const Hub& hub) { EXPECT_EQ(hub.Sessions(), 1u); });
}

// The first message to arrive (a few seconds at most; an empty message when none).
ServerToClient awaitAnswer(connection::ClientController& client) {
    std::optional<ServerToClient> got;
    // Polls for about five seconds in 1 ms steps and stops once a message is held.
    for (int i = 0; i < 5000 && !got; ++i) {
        client.Update([&](ServerToClient m) { got = std::move(m); });
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return got.value_or(ServerToClient{});
}

TEST(Tls, TheServerSpeaksWssWithItsCertificateFiles) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "zarvok-e2e-tls";
    fs::create_directories(dir);
    const auto authority = connection::testing::MakeAuthority("Zarvok test authority");
    const auto certificate = connection::testing::MakeServerCertificate(authority, "DNS:localhost,IP:127.0.0.1");
    std::ofstream(dir / "cert.pem") << certificate.certificate;
    std::ofstream(dir / "key.pem") << certificate.key;
    ServerSettings s;
    s.port = 0;
    s.certificateFile = (dir / "cert.pem").string();
    s.keyFile = (dir / "key.pem").string();
    std::ostringstream log;
    HubSettings hub;
    hub.clockMs = [] { return int64_t{0}; };
    GameServer server(s, std::make_unique<testing::MemoryStore>(), hub, log);
    server.Start();
    connection::ConnectSettings trusting;
    trusting.trustedCertificatesPem = authority.certificate;
    std::ostringstream trace;
    // The client connects by the name localhost, which the certificate covers.
    connection::ClientController client("localhost:" + std::to_string(server.Port()), false, trusting, &trace);
    EXPECT_EQ(client.TryConnect(), std::nullopt);
    client.Send(server::NewRegisterReq("ann", "pw", ""));
    const ServerToClient answer = awaitAnswer(client);
    EXPECT_EQ(answer.T, ServerToClientType::GeneralResT);
    EXPECT_TRUE(answer.GeneralRes.Ok);
    // A plain client is not served.
    connection::ClientController plain("127.0.0.1:" + std::to_string(server.Port()), true, {}, &trace);
    // A client that does not use TLS gets an error from TryConnect.
    EXPECT_NE(plain.TryConnect(), std::nullopt);
    fs::remove_all(dir);
    // After the directory is removed, the certificate files are missing, so the constructor
    // throws.
    s.certificateFile = s.keyFile = (dir / "missing.pem").string();
    EXPECT_THROW(GameServer(s, std::make_unique<testing::MemoryStore>(), hub, log), std::runtime_error);
}

// The real program: accounts outlive a restart, and it stops on SIGTERM.
TEST(Program, AccountsOutliveARestart) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "zarvok-e2e-program";
    fs::remove_all(dir);
    auto run = [&](const std::function<void(connection::ClientController&)>& talk) {
        // A free port: bound, then let go.
        boost::asio::io_context ioc;
        // Binding port 0 lets the system choose a port, which is read back and then released for
        // the server.
        boost::asio::ip::tcp::acceptor probe(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0});
        const unsigned short port = probe.local_endpoint().port();
        probe.close();
        // The shell starts the server in the background, and `echo $!` prints its process id,
        // which is read back below.
        const std::string command = std::string(ZARVOK_SERVER) + " --data " + dir.string() + " --listen 127.0.0.1:" +
                                    std::to_string(port) + " 2>>" + (dir.string() + ".log") + " & echo $!";
        FILE* p = ::popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        long pid = 0;
        ASSERT_EQ(std::fscanf(p, "%ld", &pid), 1);
        ::pclose(p);
        std::ostringstream trace;
        connection::ClientController client("127.0.0.1:" + std::to_string(port), true, {}, &trace);
        std::optional<std::string> error = "not tried";
        // Up to 100 tries, 50 ms apart, while the server starts.
        for (int i = 0; i < 100 && error; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            error = client.TryConnect();
        }
        ASSERT_EQ(error, std::nullopt);
        talk(client);
        client.Kill();
        ::kill(static_cast<pid_t>(pid), SIGTERM);
        // Signal 0 only tests whether the process still exists; the wait lasts at most about five
        // seconds.
        for (int i = 0; i < 100 && ::kill(static_cast<pid_t>(pid), 0) == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0) << "the server stops on SIGTERM";
    };
    // The first run registers ann; the second starts a new server on the same data directory and
    // logs in.
    run([&](connection::ClientController& client) {
        client.Send(server::NewRegisterReq("ann", "secret", "ann@x.org"));
        EXPECT_TRUE(awaitAnswer(client).GeneralRes.Ok);
    });
    run([&](connection::ClientController& client) {
        client.Send(server::NewLoginReq("ann", "secret"));
        const ServerToClient res = awaitAnswer(client);
        EXPECT_EQ(res.LoginRes.T, server::LoginResType::Success);
        EXPECT_EQ(res.LoginRes.You.Email, "ann@x.org");
    });
    // The accounts are kept in this file in the data directory.
    EXPECT_TRUE(fs::exists(dir / "accounts.db"));
    fs::remove_all(dir);
    fs::remove(dir.string() + ".log");
}

}  // namespace
}  // namespace zarvok::gameserver
