/*
 * Drives ClientController against a ScriptedServer on loopback and checks its modes, its errors
 * and what crosses the wire. Conversation owns a controller with a trace stream and calls Update
 * in a loop, recording each delivered message together with the mode read inside the callback.
 * Each server script runs on the server's thread and reports back through promises, which the test
 * waits on for at most kPatience. TryConnect must come before Send and ticking; Send, Update and
 * Kill on a controller without a connection raise ProgrammingError, which faultOf turns into its
 * text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "connection/client_controller.h"
#include "scripted_server.h"
#include "server/messages.h"
#include "server/requests.h"
#include "utils/errors.h"

namespace zarvok::connection {
namespace {

using server::ServerToClient;
using server::ServerToClientType;
using testing::Peer;
using testing::ScriptedServer;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

// Generous: a fault fails the test instead of hanging it; nothing is timed.
constexpr auto kPatience = 20s;

// Builds a message with only its type set; every other field keeps its default.
ServerToClient serverMsg(ServerToClientType t) {
    ServerToClient m;
    m.T = t;
    return m;
}

// Builds a game message carrying the given bytes, used to number a burst or to mark a step.
ServerToClient gameMsg(const std::string& bytes) {
    auto m = serverMsg(ServerToClientType::GameMsgT);
    m.GameMsg = bytes;
    return m;
}

// What the receiver saw: each message and the mode while it ran.
struct Seen {
    std::vector<ServerToClient> msgs;
    std::vector<ClientControllerMode> modes;
};

class Conversation {
public:
    // The controller writes its trace into this object's own stream, and the messages Update
    // delivers are collected in seen.
    explicit Conversation(const std::string& address, ConnectSettings settings = {})
        : controller(address, true, std::move(settings), &trace) {}

    // Ticks until `count` messages in all have arrived; false when the
    // connection ended first.
    bool TickUntil(std::size_t count) {
        // The deadline bounds a stuck wait: on running out the test gets a failure but true is
        // returned, so the caller does not mistake it for the end of the connection.
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < until) {
            if (!controller.Update([this](ServerToClient m) {
                    // The mode is read inside the callback, so it is the mode after the controller
                    // has taken this message in.
                    seen.modes.push_back(controller.Mode());
                    seen.msgs.push_back(std::move(m));
                })) {
                return false;
            }
            // With count 0 the first successful tick already returns true, which makes
            // TickUntil(0) a single tick.
            if (seen.msgs.size() >= count) return true;
            std::this_thread::sleep_for(1ms);
        }
        ADD_FAILURE() << "still waiting for message " << count;
        return true;
    }

    // Ticks until the connection ends; false if it never does.
    bool TickUntilEnd() { return !TickUntil(static_cast<std::size_t>(-1)); }

    // Declared before controller so that the stream already exists when the controller's
    // constructor receives its address.
    std::ostringstream trace;
    ClientController controller;
    Seen seen;
};

// Enters a lobby: the server answers the join with the lobby.
void answerJoin(Peer& p) {
    // The version goes out first, then one read takes the client's join request before the lobby
    // answer with id 4711 is sent.
    p.SendVersion();
    ASSERT_TRUE(p.Read());
    auto lobby = serverMsg(ServerToClientType::LobbyMsgT);
    lobby.LobbyMsg.LobbyId = 4711;
    p.Send(lobby);
}

// Reads and discards until Read reports that the client closed or went away, after which
// CloseReason holds the client's close frame.
void readUntilClosed(Peer& p) {
    while (p.Read()) {
    }
}

// Runs f and returns the what() text of a ProgrammingError it throws, or "no fault" when nothing
// is thrown; other exceptions pass through.
template <typename F>
std::string faultOf(F&& f) {
    try {
        f();
    } catch (const ProgrammingError& e) {
        return e.what();
    }
    return "no fault";
}

TEST(ServerUrlTest, PlainForTheTestingServerElseTls) {
    EXPECT_EQ(ServerUrl("127.0.0.1:54775", true), "ws://127.0.0.1:54775");
    EXPECT_EQ(ServerUrl("127.0.0.1:54775", false), "wss://127.0.0.1:54775");
}

TEST(ClientControllerTest, WithoutAConnectionEverythingButTryConnectIsAFault) {
    // A controller that has never connected starts Dead, and every call except TryConnect raises
    // the same fault.
    auto c = NewClientController("127.0.0.1:1", true);
    EXPECT_EQ(c.Mode(), ClientControllerMode::Dead);
    EXPECT_EQ(faultOf([&] { c.Send(server::NewLeaveLobbyReq()); }), "the client is dead");
    EXPECT_EQ(faultOf([&] { c.Update([](ServerToClient) {}); }), "the client is dead");
    EXPECT_EQ(faultOf([&] { c.Kill(); }), "the client is dead");
}

TEST(ClientControllerTest, NoServerListeningIsAnErrorAndStaysDead) {
    unsigned short freePort = 0;
    {
        ScriptedServer server([](Peer&) {});
        freePort = server.Port();
        // Connect once so that the server's script ends and the port closes.
        auto opened = RunClient0(server.Address(), true);
        EXPECT_FALSE(opened.client);
    }
    // Once the server's scope has closed, nothing listens on freePort, so TryConnect must return a
    // non-empty error and leave the mode at Dead.
    Conversation c("127.0.0.1:" + std::to_string(freePort));
    auto error = c.controller.TryConnect();
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->empty());
    EXPECT_EQ(c.controller.Mode(), ClientControllerMode::Dead);
}

TEST(ClientControllerTest, ServerOfTheRightVersionIsAcceptedAndKillSaysGoodbye) {
    std::promise<std::pair<int, std::string>> closed;
    // The script sends the version, waits for the client's close and reports the close code and
    // reason through the promise.
    ScriptedServer server([&](Peer& p) {
        p.SendVersion();
        readUntilClosed(p);
        const auto why = p.CloseReason();
        closed.set_value({static_cast<int>(why.code), std::string(why.reason.c_str())});
    });
    Conversation c(server.Address());
    // A nullopt error means success; the controller stays Pending until its first request, and a
    // second TryConnect on the open connection is a fault.
    EXPECT_EQ(c.controller.TryConnect(), std::nullopt);
    EXPECT_EQ(c.controller.Mode(), ClientControllerMode::Pending);
    EXPECT_EQ(faultOf([&] { c.controller.TryConnect(); }), "already existing connection");
    EXPECT_TRUE(c.TickUntil(0));

    c.controller.Kill();
    EXPECT_EQ(c.controller.Mode(), ClientControllerMode::Dead);
    auto done = closed.get_future();
    ASSERT_EQ(done.wait_for(kPatience), std::future_status::ready);
    // 1000 is the WebSocket normal-closure code, and it must arrive with the reason the server
    // reads here.
    EXPECT_EQ(done.get(), std::make_pair(1000, std::string("client went away")));
}

struct RefusedFirst {
    const char* name;
    ServerToClient first;
    const char* error;
};

TEST(ClientControllerTest, WrongFirstMessageIsRefusedWithItsText) {
    auto general = serverMsg(ServerToClientType::GeneralResT);
    general.GeneralRes.Ok = true;
    auto newer = serverMsg(ServerToClientType::VersionT);
    newer.Version = "bannana2";
    // Each first message must make TryConnect fail with exactly this text: one is not a version
    // message at all, and the other carries a version other than the client's.
    const RefusedFirst cases[] = {
        {"not a version", general, "first msg from server was not VersionT"},
        {"another version", newer, "server(bannana2) has a different version than client(bannana)"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::promise<bool> clientClosed;
        ScriptedServer server([&](Peer& p) {
            p.Send(k.first);
            // Read yielding nothing means the client closed the connection after refusing it.
            clientClosed.set_value(!p.Read().has_value());
        });
        Conversation c(server.Address());
        EXPECT_EQ(c.controller.TryConnect(), std::optional<std::string>(k.error));
        EXPECT_EQ(c.controller.Mode(), ClientControllerMode::Dead);
        auto done = clientClosed.get_future();
        ASSERT_EQ(done.wait_for(kPatience), std::future_status::ready);
        EXPECT_TRUE(done.get()) << "the client closes a connection it refused";
    }
}

TEST(ClientControllerTest, ServerThatNeverSpeaksTimesOut) {
    ScriptedServer server([](Peer& p) { readUntilClosed(p); });
    ConnectSettings settings;
    // The 300 ms setting shows up in the error text as 0.3 s.
    settings.versionTimeout = 300ms;
    Conversation c(server.Address(), settings);
    auto error = c.controller.TryConnect();
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "the server did not send its version within 0.3 s");
    EXPECT_EQ(c.controller.Mode(), ClientControllerMode::Dead);
}

TEST(ClientControllerTest, ServerThatNeverAnswersTheHandshakeTimesOut) {
    // The kernel completes the TCP connection; nobody ever reads the request.
    boost::asio::io_context ioc;
    // Port 0 lets the system pick a free port; the acceptor listens but never accepts, so the
    // WebSocket handshake request goes unanswered until dialTimeout runs out.
    boost::asio::ip::tcp::acceptor deaf(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0});
    ConnectSettings settings;
    settings.dialTimeout = 300ms;
    Conversation c("127.0.0.1:" + std::to_string(deaf.local_endpoint().port()), settings);
    EXPECT_EQ(c.controller.TryConnect(), std::optional<std::string>("the server did not answer within 0.3 s"));
    EXPECT_EQ(c.controller.Mode(), ClientControllerMode::Dead);
}

TEST(ClientControllerTest, ModeFollowsRequestsAndAnswers) {
    // Each reply first waits for one client request, so every answer below follows a Send from the
    // test.
    const auto reply = [](Peer& p, const ServerToClient& m) {
        ASSERT_TRUE(p.Read());
        p.Send(m);
    };
    ScriptedServer server([&](Peer& p) {
        answerJoin(p);
        p.Send(serverMsg(ServerToClientType::LobbyMsgT));  // someone else joined
        reply(p, serverMsg(ServerToClientType::LeaveLobbyResT));
        auto login = serverMsg(ServerToClientType::LoginResT);
        login.LoginRes.T = server::LoginResType::Success;
        reply(p, login);
        login.LoginRes.T = server::LoginResType::SuccessReconnected;
        reply(p, login);
        reply(p, gameMsg("step"));
        reply(p, serverMsg(ServerToClientType::LeaveRoomResT));
        readUntilClosed(p);
    });
    Conversation c(server.Address());
    auto& ctl = c.controller;
    ASSERT_EQ(ctl.TryConnect(), std::nullopt);

    ctl.Send(server::NewJoinPrivateLobbyReq(4711));
    // A request puts the controller into Waiting, and any further Send before the answer arrives
    // is a fault.
    EXPECT_EQ(ctl.Mode(), ClientControllerMode::Waiting);
    EXPECT_EQ(faultOf([&] { ctl.Send(server::NewLeaveLobbyReq()); }), "dont send if already waiting");
    ASSERT_TRUE(c.TickUntil(2));
    ctl.Send(server::NewLeaveLobbyReq());
    // Sending while the mode is Streaming leaves it at Streaming.
    EXPECT_EQ(ctl.Mode(), ClientControllerMode::Streaming);
    ASSERT_TRUE(c.TickUntil(3));
    ctl.Send(server::NewLoginReq("ana", "hunter2-secret"));
    ASSERT_TRUE(c.TickUntil(4));
    ctl.Send(server::NewLoginReq("ana", "hunter2-secret"));
    ASSERT_TRUE(c.TickUntil(5));
    ctl.Send(server::NewGameActionMsg(std::nullopt));
    ASSERT_TRUE(c.TickUntil(6));
    ctl.Send(server::NewLeaveRoomReq());
    ASSERT_TRUE(c.TickUntil(7));

    using M = ClientControllerMode;
    // Traced through the script: the lobby answer and the unasked lobby message are seen in
    // Streaming, the leave-lobby answer and a plain login success in Pending, a reconnected login
    // and the game message in Streaming, and the leave-room answer in Pending.
    EXPECT_EQ(c.seen.modes, (std::vector<M>{M::Streaming, M::Streaming, M::Pending, M::Pending, M::Streaming,
                                            M::Streaming, M::Pending}));
    EXPECT_EQ(c.seen.msgs[0].LobbyMsg.LobbyId, 4711);
    EXPECT_EQ(c.seen.msgs[5].GameMsg, server::Bytes("step"));

    // The trace is the mode's number, one line per tick, and nothing else.
    std::istringstream lines(c.trace.str());
    std::string line;
    std::size_t ticks = 0;
    // Each tick writes one line holding nothing but a mode number.
    while (std::getline(lines, line)) {
        ++ticks;
        EXPECT_THAT(line, ::testing::AnyOf("1", "2", "3"));
    }
    EXPECT_GT(ticks, 6u);
    // The login password must never appear in the trace.
    EXPECT_THAT(c.trace.str(), ::testing::Not(HasSubstr("hunter2")));
    ctl.Kill();
}

TEST(ClientControllerTest, MessagesArrivingWhileTheTickStallsAllArriveInOrder) {
    constexpr int kBurst = 150;
    std::promise<void> sent;
    ScriptedServer server([&](Peer& p) {
        answerJoin(p);
        // All messages are written before the client ticks even once, so they pile up and must
        // come out of later ticks in the order they were sent.
        for (int i = 0; i < kBurst; ++i) p.Send(gameMsg(std::to_string(i)));
        sent.set_value();
        readUntilClosed(p);
    });
    Conversation c(server.Address());
    ASSERT_EQ(c.controller.TryConnect(), std::nullopt);
    c.controller.Send(server::NewJoinPrivateLobbyReq(4711));
    // Waiting until the whole burst has been written, before any tick, makes the stall real.
    ASSERT_EQ(sent.get_future().wait_for(kPatience), std::future_status::ready);

    // One lobby answer plus 150 game messages, with the game messages numbered 0 to 149 from index
    // 1 onward.
    ASSERT_TRUE(c.TickUntil(1 + kBurst));
    ASSERT_EQ(c.seen.msgs.size(), 1u + kBurst);
    for (int i = 0; i < kBurst; ++i) EXPECT_EQ(c.seen.msgs[1 + i].GameMsg, server::Bytes(std::to_string(i)));
    c.controller.Kill();
}

TEST(ClientControllerTest, SavedGameLargerThanTheUsualWebSocketLimitArrives) {
    const std::string savedGame(300'000, 'g');  // some 400 KB in base64
    // The 300,000 bytes travel in one InitRoomMsg, so the client must accept that single large
    // frame whole.
    ScriptedServer server([&](Peer& p) {
        answerJoin(p);
        auto room = serverMsg(ServerToClientType::InitRoomMsgT);
        room.InitRoomMsg = savedGame;
        p.Send(room);
        readUntilClosed(p);
    });
    Conversation c(server.Address());
    ASSERT_EQ(c.controller.TryConnect(), std::nullopt);
    c.controller.Send(server::NewJoinPrivateLobbyReq(1));
    ASSERT_TRUE(c.TickUntil(2));
    EXPECT_EQ(c.seen.msgs[1].InitRoomMsg, server::Bytes(savedGame));
    c.controller.Kill();
}

TEST(ClientControllerTest, ServerSpeakingUnaskedDropsTheConnection) {
    ScriptedServer server([](Peer& p) {
        p.SendVersion();
        // A lobby error with no request pending is unasked, and the client must drop the
        // connection without delivering it.
        p.Send(serverMsg(ServerToClientType::LobbyErrT));
        readUntilClosed(p);
    });
    Conversation c(server.Address());
    ASSERT_EQ(c.controller.TryConnect(), std::nullopt);
    EXPECT_TRUE(c.TickUntilEnd());
    EXPECT_TRUE(c.seen.msgs.empty());
    EXPECT_EQ(c.controller.Mode(), ClientControllerMode::Dead);
}

TEST(ClientControllerTest, ServerEndingTheConnectionMidGameEndsUpdate) {
    ScriptedServer server([](Peer& p) {
        answerJoin(p);
        // Closing right after the lobby answer ends the connection while the client is inside a
        // lobby.
        p.Close();
    });
    Conversation c(server.Address());
    ASSERT_EQ(c.controller.TryConnect(), std::nullopt);
    c.controller.Send(server::NewJoinPrivateLobbyReq(4711));
    EXPECT_TRUE(c.TickUntilEnd());
    EXPECT_EQ(c.seen.msgs.size(), 1u) << "what arrived before the end is handed over";
    EXPECT_EQ(c.controller.Mode(), ClientControllerMode::Dead);
    // After the end the controller is Dead, and Update faults just as it does on a controller that
    // never connected.
    EXPECT_EQ(faultOf([&] { c.controller.Update([](ServerToClient) {}); }), "the client is dead");
}

TEST(ClientControllerTest, UnreadableMessageClosesWithInvalidPayload) {
    std::promise<std::pair<int, std::string>> closed;
    ScriptedServer server([&](Peer& p) {
        answerJoin(p);
        // The type field is a string where the wire form uses a number, so the message cannot be
        // decoded.
        p.SendText("{\"T\":\"eight\"}");
        readUntilClosed(p);
        const auto why = p.CloseReason();
        closed.set_value({static_cast<int>(why.code), std::string(why.reason.c_str())});
    });
    Conversation c(server.Address());
    ASSERT_EQ(c.controller.TryConnect(), std::nullopt);
    c.controller.Send(server::NewJoinPrivateLobbyReq(4711));
    EXPECT_TRUE(c.TickUntilEnd());
    EXPECT_EQ(c.controller.Mode(), ClientControllerMode::Dead);
    auto done = closed.get_future();
    ASSERT_EQ(done.wait_for(kPatience), std::future_status::ready);
    // 1007 is the WebSocket close code for data that does not fit its message type, and it must
    // arrive with this reason.
    EXPECT_EQ(done.get(), std::make_pair(1007, std::string("failed to unmarshal JSON")));
}

TEST(ClientControllerTest, SentMessagesReachTheServerInOrderAndInTheirWireForm) {
    constexpr int kActions = 50;
    std::promise<std::vector<std::string>> got;
    ScriptedServer server([&](Peer& p) {
        answerJoin(p);
        std::vector<std::string> texts;
        // Reads the 50 actions plus the leave-lobby request, stopping early if the client closes.
        for (int i = 0; i < kActions + 1; ++i) {
            auto t = p.Read();
            if (!t) break;
            texts.push_back(*t);
        }
        got.set_value(texts);
        readUntilClosed(p);
    });
    Conversation c(server.Address());
    ASSERT_EQ(c.controller.TryConnect(), std::nullopt);
    c.controller.Send(server::NewJoinPrivateLobbyReq(4711));
    ASSERT_TRUE(c.TickUntil(1));
    // All in one tick, as the game screen's exit sends a feeling and leaves.
    for (int i = 0; i < kActions; ++i) c.controller.Send(server::NewGameActionMsg(std::to_string(i)));
    c.controller.Send(server::NewLeaveLobbyReq());

    auto done = got.get_future();
    ASSERT_EQ(done.wait_for(kPatience), std::future_status::ready);
    const auto texts = done.get();
    ASSERT_EQ(texts.size(), kActions + 1u);
    for (int i = 0; i < kActions; ++i) {
        // Each action text must decode back to the number it was sent with, and in the same order.
        auto m = server::DecodeClientToServer(texts[i]);
        ASSERT_TRUE(m.msg) << m.error;
        EXPECT_EQ(m.msg->GameActionMsg, server::Bytes(std::to_string(i)));
    }
    // The leave-lobby request in its exact wire form: every field is present with its empty value,
    // and the text ends in a newline.
    EXPECT_EQ(texts.back(),
              "{\"T\":8,\"ForgotPassword\":{\"Name\":\"\",\"Mail\":\"\"},\"ChangeEmail\":\"\",\"ChangePassword\":\"\","
              "\"RegisterReq\":{\"Name\":\"\",\"Password\":\"\",\"Mail\":\"\"},\"AnonLoginReq\":\"\","
              "\"LoginReq\":{\"Name\":\"\",\"Password\":\"\"},\"CreatePrivateLobbyReq\":null,\"JoinPrivateLobbyReq\":0,"
              "\"PublicLobbyReq\":null,\"GameActionMsg\":null}\n");
    c.controller.Kill();
}

}  // namespace
}  // namespace zarvok::connection
