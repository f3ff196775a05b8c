// The server's world driven message by message: accounts, the login
// throttle, protocol breaches, lobbies, games run by the authority and
// followed by the players' copies, leaving, rejoining, ratings and saved
// games. Account work runs inline against a store in memory.

#include "gameserver/hub.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "core1/board/board.h"
#include "coreutils/orders.h"
#include "corewrapper/advisor.h"
#include "corewrapper/messages.h"
#include "corewrapper/selfplay.h"
#include "memory_store.h"
#include "corewrapper/wrapper.h"
#include "server/requests.h"

namespace zarvok::gameserver {
namespace {

using testing::MemoryStore;
using server::ClientToServer;
using server::ServerToClient;
using server::ServerToClientType;

// Records what the hub sends and closes, per session, instead of writing to real connections.
// Tests read `got` and `closed` to check what each session was told.
class Recorder final : public Outbox {
public:
    // Messages are appended in arrival order, so the back of a session's vector is its newest
    // message. Both `last` and `follow` rely on this.
    void Send(SessionId to, const ServerToClient& m) override { got[to].push_back(m); }
    // Only the latest reason per session is kept, so a second close overwrites the first. Tests
    // only check whether a session is present.
    void Close(SessionId who, const std::string& why) override { closed[who] = why; }

    std::map<SessionId, std::vector<ServerToClient>> got;
    std::map<SessionId, std::string> closed;
};

// The seed is fixed at 42, so every copy and the authority start from the same board. Later checks
// on Seed() and on the "classic-S-42-" file name rely on this. An Inf clock gets a time of 0; any
// other clock gets 300.
corewrapper::WrapperArgs twoPlayers(corewrapper::TimeMode clock = corewrapper::TimeMode::Normal) {
    corewrapper::WrapperArgs a;
    a.GameMode = 0;
    a.MapMode = 0;
    a.Seed = 42;
    a.Players = 2;
    a.TimeMode = static_cast<int64_t>(clock);
    a.Time = clock == corewrapper::TimeMode::Inf ? 0 : 300;
    return a;
}

class HubTest : public ::testing::Test {
protected:
    // Members are built in declaration order, not in the order of this list. So `dir` and `now`
    // already exist when settings() runs to build `hub`, and `hub` is declared after `accounts`,
    // `out` and `log`, which it is given.
    HubTest() : accounts(store), hub(accounts, out, settings(), log) {}

    // Saved games and mail go under this test's own directory. The hub's clock reads `now` through
    // the captured `this`, so a test moves time by changing `now`.
    HubSettings settings() {
        HubSettings s;
        s.savedGamesDir = dir.string() + "/games";
        s.mailDir = dir.string() + "/mail";
        s.clockMs = [this] { return now; };
        return s;
    }
    // Removes the whole test directory, including the games and mail the hub wrote there.
    ~HubTest() override { std::filesystem::remove_all(dir); }

    // The last message a session got.
    const ServerToClient& last(SessionId id) { return out.got.at(id).back(); }
    // Delivers a message as if it came from session `id`. Any replies land in `out.got`.
    void say(SessionId id, const ClientToServer& m) { hub.Received(id, m); }
    // A connection with a logged-in account.
    SessionId account(const std::string& name) {
        // Ids come from `next`, so every call to account() opens a new connection, even for a name
        // seen before.
        const SessionId id = next++;
        hub.Connected(id);
        // Registers only when the store lacks the name, so a second call with the same name just
        // logs in again. The password is always "pw-" plus the name.
        if (!store.accounts.contains(name)) say(id, server::NewRegisterReq(name, "pw-" + name, name + "@x.org"));
        say(id, server::NewLoginReq(name, "pw-" + name));
        // EXPECT rather than ASSERT, so the id is still returned when the login fails.
        EXPECT_EQ(last(id).LoginRes.T, server::LoginResType::Success) << name;
        return id;
    }
    // Two players in a started game; their copies of it.
    std::pair<SessionId, SessionId> startGame(corewrapper::WrapperArgs args = twoPlayers()) {
        const SessionId ann = account("ann"), bob = account("bob");
        say(ann, server::NewCreatePrivateLobbyReq(args));
        // The lobby code is read from ann's reply to the create request.
        const server::LobbyId code = last(ann).LobbyMsg.LobbyId;
        say(bob, server::NewJoinPrivateLobbyReq(code));
        // With two seats, bob's join fills the lobby, so the newest message for both sessions must
        // be the game start.
        for (const SessionId id : {ann, bob}) {
            EXPECT_EQ(last(id).T, ServerToClientType::InitRoomMsgT);
            copies[id] = corewrapper::Deserialize(last(id).InitRoomMsg.value_or(""));
            advisors[id] = corewrapper::Advisor::FromSaved(last(id).InitRoomMsg.value_or(""), 1);
        }
        return {ann, bob};
    }
    // Applies what a session got since the last call to its copy.
    void follow(SessionId id, const std::string& name) {
        // `applied[id]` counts this session's messages already handled. It starts at 0 for a new
        // session, so the first call replays everything since it connected. Non-game messages are
        // counted but skipped.
        auto& seen = applied[id];
        const auto& got = out.got[id];
        for (; seen < got.size(); ++seen) {
            if (got[seen].T != ServerToClientType::GameMsgT) continue;
            copies[id]->ClientUpdate(*got[seen].GameMsg, name);
            // The advisor may be null. A session that only got a copy, such as a rejoined one,
            // gets a null entry from operator[] here.
            if (advisors[id]) advisors[id]->Apply(*got[seen].GameMsg);
        }
    }

    // The seed and the test name together give each test its own folder, so saved games and mail
    // from different tests never mix.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("zarvok-hub-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    MemoryStore store;
    InlineAccounts accounts;
    Recorder out;
    std::ostringstream log;
    // A fixed start in milliseconds; only the steps a test adds to it matter.
    int64_t now = 1'700'000'000'000;
    Hub hub;
    SessionId next = 1;
    std::map<SessionId, std::unique_ptr<corewrapper::Wrapper>> copies;
    std::map<SessionId, std::unique_ptr<corewrapper::Advisor>> advisors;
    // Per-session count of messages `follow` has already applied.
    std::map<SessionId, std::size_t> applied;
};

// Covers registration, a taken name, the login throttle, the login answer and account changes.
TEST_F(HubTest, AccountsAreMadeAndLoggedIntoAndRepeatedFailuresAreSlowedDown) {
    hub.Connected(1);
    say(1, server::NewRegisterReq("ann", "secret", "ann@x.org"));
    EXPECT_TRUE(last(1).GeneralRes.Ok);
    say(1, server::NewRegisterReq("ann", "other", "a@x.org"));
    EXPECT_EQ(last(1).GeneralRes, (server::GeneralRes{false, "Name is taken"}));
    // Each of the kMaxFailedLogins wrong tries gets the plain error. The try after them is
    // throttled even with the right password.
    for (std::size_t i = 0; i < kMaxFailedLogins; ++i) {
        say(1, server::NewLoginReq("ann", "wrong"));
        EXPECT_EQ(last(1).LoginRes.Error, "Wrong name or password");
    }
    say(1, server::NewLoginReq("ann", "secret"));
    EXPECT_EQ(last(1).LoginRes.T, server::LoginResType::Err) << "the right password waits too";
    EXPECT_EQ(last(1).LoginRes.Error, "Too many failed logins; try again in a minute");
    // Moving the clock by one full window lifts the throttle.
    now += kLoginWindowMs;
    say(1, server::NewLoginReq("ann", "secret"));
    ASSERT_EQ(last(1).LoginRes.T, server::LoginResType::Success);
    const server::User& you = last(1).LoginRes.You;
    EXPECT_EQ(you.Name, "ann");
    EXPECT_EQ(you.Email, "ann@x.org");
    EXPECT_EQ(you.Eloes, (std::map<std::string, double>{{"elo0", 1000}, {"elo1", 1000}}));
    // The stored password field is never sent back to the client.
    EXPECT_EQ(you.EncryptedPassword, std::nullopt);
    // The plain password must not appear in the hub's log.
    EXPECT_EQ(log.str().find("secret"), std::string::npos);

    say(1, server::NewChangeEmail(""));
    EXPECT_EQ(last(1).GeneralRes, (server::GeneralRes{false, "Mail is empty"}));
    say(1, server::NewChangeEmail("new@x.org"));
    EXPECT_TRUE(last(1).GeneralRes.Ok);
    say(1, server::NewChangePassword("fresh"));
    EXPECT_TRUE(last(1).GeneralRes.Ok);
    // The new password is checked directly against the store, not through the hub.
    EXPECT_TRUE(store.Login("ann", "fresh"));
    // None of these requests is a protocol breach, so nothing is closed.
    EXPECT_TRUE(out.closed.empty());
}

// A request with the wrong mail gets the same Ok answer as the right one, so the answer does not
// reveal the address. Yet nothing is written for it: the mail folder does not even exist.
TEST_F(HubTest, AForgottenPasswordIsMailedIntoTheMailFolderAndNeverLogged) {
    account("ann");
    hub.Connected(9);
    say(9, server::NewForgotPassword("ann", "wrong@x.org"));
    EXPECT_TRUE(last(9).GeneralRes.Ok) << "the same answer for a wrong mail";
    EXPECT_FALSE(std::filesystem::exists(dir / "mail"));
    say(9, server::NewForgotPassword("ann", "ann@x.org"));
    EXPECT_TRUE(last(9).GeneralRes.Ok);
    std::vector<std::filesystem::path> mails;
    for (const auto& e : std::filesystem::directory_iterator(dir / "mail")) mails.push_back(e.path());
    ASSERT_EQ(mails.size(), 1u);
    std::ifstream f(mails[0]);
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("To: ann@x.org"), std::string::npos);
    // The mail must hold this text, and the log below must not.
    EXPECT_NE(text.find("newpassword12345"), std::string::npos);
    // The mail file must not be readable by others.
    EXPECT_EQ(std::filesystem::status(mails[0]).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);
    EXPECT_EQ(log.str().find("newpassword12345"), std::string::npos);
}

// Each case uses a fresh connection, either logged out or logged in as cy. Each breach must close
// only that connection.
TEST_F(HubTest, AMessageOutOfTurnClosesOnlyThatConnection) {
    const SessionId ann = account("ann");
    struct Case {
        std::string what;
        bool logIn;
        ClientToServer m;
    } cases[] = {
        {"a change before the login", false, server::NewChangeEmail("a@x.org")},
        {"a lobby before the login", false, server::NewCreatePrivateLobbyReq(twoPlayers())},
        {"a second login", true, server::NewLoginReq("cy", "pw-cy")},
        {"a registration while logged in", true, server::NewRegisterReq("dan", "pw", "")},
        {"a game message outside a game", true, server::NewGameActionMsg("{}")},
        {"leaving a game outside one", true, server::NewLeaveRoomReq()},
        {"leaving a lobby outside one", true, server::NewLeaveLobbyReq()},
    };
    // cy is put straight into the store, so the cases can log in without registering through the
    // hub.
    store.Register("cy", "pw-cy", "");
    for (const Case& k : cases) {
        const SessionId id = next++;
        hub.Connected(id);
        if (k.logIn) say(id, server::NewLoginReq("cy", "pw-cy"));
        say(id, k.m);
        EXPECT_TRUE(out.closed.contains(id)) << k.what;
    }
    EXPECT_FALSE(out.closed.contains(ann));
    // Every breaching connection is dropped from the hub, leaving only ann.
    EXPECT_EQ(hub.Sessions(), 1u);
    say(ann, server::NewChangeEmail("still@x.org"));
    EXPECT_TRUE(last(ann).GeneralRes.Ok);
}

// Seven seats are refused and three are accepted. A code one past the real one is refused.
TEST_F(HubTest, ALobbyFillsUpAndItsGameStartsForEveryone) {
    const SessionId ann = account("ann"), bob = account("bob"), cy = account("cy"), dan = account("dan");
    auto three = twoPlayers();
    three.Players = 7;
    say(ann, server::NewCreatePrivateLobbyReq(three));
    EXPECT_EQ(last(ann).T, ServerToClientType::LobbyErrT);
    three.Players = 3;
    say(ann, server::NewCreatePrivateLobbyReq(three));
    const server::LobbyMsg lobby = last(ann).LobbyMsg;
    EXPECT_NE(lobby.LobbyId, 0);
    EXPECT_EQ(lobby.Names, (std::vector<std::string>{"ann"}));
    EXPECT_EQ(lobby.Players, 3);
    say(bob, server::NewJoinPrivateLobbyReq(static_cast<server::LobbyId>(lobby.LobbyId + 1)));
    EXPECT_EQ(last(bob).T, ServerToClientType::LobbyErrT);
    // cy comes and goes: ann sees both.
    say(cy, server::NewJoinPrivateLobbyReq(lobby.LobbyId));
    EXPECT_EQ(last(ann).LobbyMsg.Names, (std::vector<std::string>{"ann", "cy"}));
    say(cy, server::NewLeaveLobbyReq());
    EXPECT_EQ(last(cy).T, ServerToClientType::LeaveLobbyResT);
    EXPECT_EQ(last(ann).LobbyMsg.Names, (std::vector<std::string>{"ann"}));

    say(bob, server::NewJoinPrivateLobbyReq(lobby.LobbyId));
    say(cy, server::NewJoinPrivateLobbyReq(lobby.LobbyId));
    for (const SessionId id : {ann, bob, cy}) {
        const auto& got = out.got[id];
        ASSERT_GE(got.size(), 2u);
        // The full name list comes second to last and the game start comes last: everyone sees the
        // filled lobby before the game begins.
        EXPECT_EQ(got[got.size() - 2].LobbyMsg.Names, (std::vector<std::string>{"ann", "bob", "cy"}));
        ASSERT_EQ(last(id).T, ServerToClientType::InitRoomMsgT);
        auto copy = corewrapper::Deserialize(*last(id).InitRoomMsg);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->PlayerCount(), 3);
        // Seats follow join order (ann, bob, cy), so seat 2 is cy.
        EXPECT_EQ(copy->PlayerAt(2).Name(), "cy");
        EXPECT_EQ(copy->Seed(), 42);
    }
    // Starting the game turns the lobby into a room.
    EXPECT_EQ(hub.Lobbies(), 0u);
    EXPECT_EQ(hub.Rooms(), 1u);
    // The code is free again.
    say(dan, server::NewJoinPrivateLobbyReq(lobby.LobbyId));
    EXPECT_EQ(last(dan).T, ServerToClientType::LobbyErrT);
    // A lobby left by everyone is gone.
    say(dan, server::NewCreatePrivateLobbyReq(three));
    say(dan, server::NewLeaveLobbyReq());
    EXPECT_EQ(hub.Lobbies(), 0u);
}

TEST_F(HubTest, APlayedGameIsFollowedByTheCopiesRatedSavedAndLeft) {
    const auto [ann, bob] = startGame();
    // One tick of the authority. Each copy then applies what its session received.
    hub.Second();
    follow(ann, "ann");
    follow(bob, "bob");
    // ann's copy makes the surrender that the client would send.
    const auto wish = copies[ann]->FindPlayer("ann")->SetFeelings(corewrapper::PlayerFeelings::Surrender);
    ASSERT_TRUE(wish);
    say(ann, server::NewGameActionMsg(*wish));
    follow(ann, "ann");
    follow(bob, "bob");
    const corewrapper::Wrapper* authority = hub.GameOf("ann");
    ASSERT_TRUE(authority);
    // One surrender ends a two-player game.
    EXPECT_TRUE(authority->End());
    EXPECT_TRUE(corewrapper::SameGame(*copies[bob], *authority));
    EXPECT_TRUE(corewrapper::SameGame(*copies[ann], *authority));
    const double annAfter = authority->PlayerElo("ann"), bobAfter = authority->PlayerElo("bob");
    // Both players start at 1000 (as the login answer shows), so the winner moves from 1000 to
    // 1000.5.
    EXPECT_EQ(bobAfter, 1000.5);
    // The authority's ratings are written back to the store under "elo0".
    EXPECT_EQ(store.accounts.at("ann").second.ratings.at("elo0"), annAfter);
    EXPECT_EQ(store.accounts.at("bob").second.ratings.at("elo0"), bobAfter);

    std::vector<std::filesystem::path> saved;
    for (const auto& e : std::filesystem::directory_iterator(dir / "games")) saved.push_back(e.path());
    ASSERT_EQ(saved.size(), 1u);
    // rfind with position 0 returns 0 only when the name starts with the prefix.
    EXPECT_EQ(saved[0].filename().string().rfind("classic-S-42-", 0), 0u);
    std::ifstream f(saved[0], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The saved file must deserialize into the same game the authority holds.
    auto replay = corewrapper::Deserialize(bytes);
    ASSERT_TRUE(replay);
    EXPECT_TRUE(corewrapper::SameGame(*replay, *authority));

    say(bob, server::NewLeaveRoomReq());
    EXPECT_EQ(last(bob).T, ServerToClientType::LeaveRoomResT);
    // The leave answer carries the rating the store now holds.
    EXPECT_EQ(last(bob).LeaveRoomRes.Eloes->at("elo0"), bobAfter);
    say(ann, server::NewLeaveRoomReq());
    // The room is removed only after both players have left.
    EXPECT_EQ(hub.Rooms(), 0u);
    // Back home, a new game can be made.
    say(ann, server::NewCreatePrivateLobbyReq(twoPlayers()));
    EXPECT_EQ(last(ann).T, ServerToClientType::LobbyMsgT);
}

// Leaving a running game sends ann the game entry for her leaving first and her leave answer last.
// In a two-player game this ends the game for bob.
TEST_F(HubTest, APlayerWhoLeavesARunningGameLeavesItAndGetsTheAnswerLast) {
    const auto [ann, bob] = startGame();
    say(ann, server::NewLeaveRoomReq());
    const auto& toAnn = out.got[ann];
    ASSERT_GE(toAnn.size(), 2u);
    EXPECT_EQ(toAnn[toAnn.size() - 2].T, ServerToClientType::GameMsgT) << "the entry of the leaving first";
    EXPECT_EQ(toAnn.back().T, ServerToClientType::LeaveRoomResT);
    follow(bob, "bob");
    EXPECT_TRUE(corewrapper::SameGame(*copies[bob], *hub.GameOf("bob")));
    EXPECT_TRUE(hub.GameOf("bob")->End());
}

// While ann is gone the game runs for three ticks. Her new login gets SuccessReconnected with the
// current game inside it.
TEST_F(HubTest, ADroppedPlayerRejoinsTheRunningGameWithAnEqualCopy) {
    const auto [ann, bob] = startGame();
    hub.Disconnected(ann);
    for (int i = 0; i < 3; ++i) hub.Second();
    follow(bob, "bob");
    const SessionId again = next++;
    hub.Connected(again);
    say(again, server::NewLoginReq("ann", "pw-ann"));
    ASSERT_EQ(last(again).LoginRes.T, server::LoginResType::SuccessReconnected);
    auto copy = corewrapper::Deserialize(last(again).LoginRes.InitRoomMsg.value_or(""));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(corewrapper::SameGame(*copy, *hub.GameOf("ann")));
    hub.Second();
    copies[again] = std::move(copy);
    // Marks every message but the newest as applied. The login answer already holds the state, so
    // follow applies only what the tick after the login sent.
    applied[again] = out.got[again].size() - 1;
    follow(again, "ann");
    follow(bob, "bob");
    EXPECT_TRUE(corewrapper::SameGame(*copies[again], *hub.GameOf("ann")));
    EXPECT_TRUE(corewrapper::SameGame(*copies[bob], *hub.GameOf("ann")));
    // The histories must match in length as well as in state.
    EXPECT_EQ(copies[again]->History().size(), hub.GameOf("ann")->History().size());
}

// Both advisors play until ann must place soldiers. Then one duplicate entry is added to her
// order. The authority must ignore it, log it and keep her connection, and then accept the
// unchanged order.
TEST_F(HubTest, TheAuthorityRefusesASoldiersOrderWithMoreEntriesThanThePlayerMayBuild) {
    const auto [ann, bob] = startGame();
    const std::pair<SessionId, std::string> seats[] = {{ann, "ann"}, {bob, "bob"}};
    // True when the authority's current move is soldier placement and ann is still playing.
    auto soldiersForAnn = [&] {
        const auto* game = hub.GameOf("ann");
        return game->Classic()->Current().MoveType == core1::state::MoveType::Soldiers &&
               game->FindPlayer("ann")->State() == corewrapper::PlayerState::Playing;
    };
    // Both play their computer's orders until ann must place soldiers.
    for (int i = 0; i < 300 && !hub.GameOf("ann")->End() && !soldiersForAnn(); ++i) {
        for (const auto& [id, name] : seats) {
            follow(id, name);
            // Each seat first catches up, then sends its advisor's order, if it has one.
            if (const auto order = advisors[id]->OrderFor(name)) {
                say(id, server::NewGameActionMsg(copies[id]->FindPlayer(name)->SetBuffer(*order)));
            }
        }
        hub.Second();
    }
    ASSERT_TRUE(soldiersForAnn());
    follow(ann, "ann");
    const auto order = advisors[ann]->OrderFor("ann");
    ASSERT_TRUE(order);
    // Decodes the order into its node ids; repeating the first id adds one entry over the limit.
    auto nids = coreutils::StrToNids(*order).nids;
    ASSERT_FALSE(nids.empty());
    nids.push_back(nids.front());  // one soldier more than the territory supports
    // The turn comes from the authority, so the only fault in the message is the entry count.
    const int64_t turn = hub.GameOf("ann")->TurnCounter();
    const std::string surplus = corewrapper::EncodePlayerMsg(
        {turn, corewrapper::PlayerMsgType::BufferT, corewrapper::PlayerFeelings::WantBlood, coreutils::NidsToStr(nids)});
    // Bob's message count is saved first, so any broadcast about the bad order would show.
    const std::size_t before = out.got[bob].size();
    say(ann, server::NewGameActionMsg(surplus));
    EXPECT_EQ(hub.GameOf("ann")->FindPlayer("ann")->State(), corewrapper::PlayerState::Playing);
    EXPECT_EQ(out.got[bob].size(), before) << "nothing happened";
    EXPECT_NE(log.str().find("more entries than allowed"), std::string::npos);
    EXPECT_FALSE(out.closed.contains(ann));
    // The order itself is taken.
    say(ann, server::NewGameActionMsg(corewrapper::EncodePlayerMsg(
                 {turn, corewrapper::PlayerMsgType::BufferT, corewrapper::PlayerFeelings::WantBlood, *order})));
    // The valid order is accepted, moving ann out of the Playing state.
    EXPECT_NE(hub.GameOf("ann")->FindPlayer("ann")->State(), corewrapper::PlayerState::Playing);
}

// Public requests with equal arguments share a lobby, even when the seeds differ. A different map
// opens its own lobby, which stays once ann and bob start.
TEST_F(HubTest, ThePublicLobbyMatchesPlayersWhoAskForTheSameGame) {
    const SessionId ann = account("ann"), bob = account("bob"), cy = account("cy");
    auto publicReq = [](corewrapper::WrapperArgs a) {
        ClientToServer m;
        m.T = server::ClientToServerType::PublicLobbyReqT;
        m.PublicLobbyReq = corewrapper::EncodeWrapperArgs(a);
        return m;
    };
    auto other = twoPlayers();
    other.MapMode = 1;
    say(ann, publicReq(twoPlayers()));
    say(cy, publicReq(other));  // another game: a lobby of its own
    // Public lobbies are reported with id 0.
    EXPECT_EQ(last(ann).LobbyMsg.LobbyId, 0);
    EXPECT_EQ(last(cy).LobbyMsg.Names, (std::vector<std::string>{"cy"}));
    auto mine = twoPlayers();
    mine.Seed = 99;  // the server draws the seed of a public game
    say(bob, publicReq(mine));
    for (const SessionId id : {ann, bob}) {
        ASSERT_EQ(last(id).T, ServerToClientType::InitRoomMsgT);
        EXPECT_EQ(corewrapper::Deserialize(*last(id).InitRoomMsg)->PlayerCount(), 2);
    }
    EXPECT_EQ(hub.Lobbies(), 1u);
}

// A second login to the same account closes the first connection and keeps the second working.
TEST_F(HubTest, ALoginElsewhereTakesTheAccountOver) {
    const SessionId first = account("ann");
    const SessionId second = account("ann");
    EXPECT_TRUE(out.closed.contains(first));
    EXPECT_FALSE(out.closed.contains(second));
    say(second, server::NewCreatePrivateLobbyReq(twoPlayers()));
    EXPECT_EQ(last(second).T, ServerToClientType::LobbyMsgT);
}

// With no clock, a room lives on while anyone is still connected. Once both have been gone for
// kAbandonedSeconds ticks it is removed.
TEST_F(HubTest, AGameWithoutAClockThatNobodyWatchesEnds) {
    const auto [ann, bob] = startGame(twoPlayers(corewrapper::TimeMode::Inf));
    hub.Disconnected(ann);
    for (int i = 0; i < kAbandonedSeconds; ++i) hub.Second();
    EXPECT_EQ(hub.Rooms(), 1u) << "bob still looks at it";
    hub.Disconnected(bob);
    for (int i = 0; i < kAbandonedSeconds; ++i) hub.Second();
    EXPECT_EQ(hub.Rooms(), 0u);
    // Ann's account still holds an "elo0" rating after the room is dropped.
    EXPECT_EQ(store.accounts.at("ann").second.ratings.count("elo0"), 1u);
}

}  // namespace
}  // namespace zarvok::gameserver
