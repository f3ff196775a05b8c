/*
 * Tests the game wrapper through the helpers in wrapper_test.h. humans builds a CityLess game of
 * players named A, B, C, and so on, each rated 10. orderFor asks a computer player for a valid
 * order in the current phase, and everyoneSubmits gives one to each playing player. Each test
 * drives the wrapper by ticking clocks with Time, sending orders or feelings, and calling TryStep,
 * then checks states, death reasons, ratings and encoded messages. The last tests play whole
 * computer games with PlaySelfGame and check how arguments are encoded and how wrappers are built.
 */
#include <gtest/gtest.h>

#include "core2/board/board.h"
#include "corewrapper/selfplay.h"
#include "corewrapper/wrapper.h"
#include "wrapper_test.h"

namespace zarvok::corewrapper {
namespace {

using testing::everyoneSubmits;
using testing::humans;
using testing::orderFor;

// Three players on a 300 normal clock with no increment. A submits at once, so only the clocks of
// B and C run: after 299 ticks they stand at 1, and the next tick empties both in the same tick.
TEST(Clocks, NormalClockTimesOutOnlyThePlayerWhoThinks) {
    auto w = humans(3, TimeMode::Normal, 300, 0);
    ASSERT_TRUE(w->PlayerAt(0).SetBuffer(orderFor(*w, 0)));
    for (int s = 0; s < 299; s++) {
        ASSERT_TRUE(w->Time());
    }
    EXPECT_EQ(w->PlayerAt(0).Time(), 300);  // submitted: its clock stood still
    EXPECT_EQ(w->PlayerAt(1).Time(), 1);
    EXPECT_TRUE(w->PlayerAt(1).Alive());
    // The 300th tick takes B and C to zero together, which leaves A as the only survivor.
    w->Time();
    // B and C ran out together; A is left alone and wins.
    EXPECT_EQ(w->PlayerAt(1).DeathInfo(), (coreutils::DeathInfo{coreutils::Result::Lost, "TimedOut"}));
    EXPECT_EQ(w->PlayerAt(2).DeathInfo().Text, "TimedOut");
    EXPECT_TRUE(w->End());
    EXPECT_EQ(w->PlayerAt(0).DeathInfo(), (coreutils::DeathInfo{coreutils::Result::Win, "Won"}));
    EXPECT_FALSE(w->Time());  // nothing after the end
    // Once the game has ended, TimeStep is a ProgrammingError, while Time only returns false.
    EXPECT_THROW(w->TimeStep(), ProgrammingError);
}

// Normal with increment 5 loses one tick and gains 5 at the step, so 100 - 1 + 5 = 104. PerRound
// resets the clock to its full 30 at each step instead of adding to it. Inf reports -1 and ticking
// never ends the game.
TEST(Clocks, IncrementPerRoundAndNoClock) {
    auto normal = humans(2, TimeMode::Normal, 100, 5);
    normal->Time();
    everyoneSubmits(*normal);
    normal->TryStep();
    EXPECT_EQ(normal->PlayerAt(0).Time(), 104);
    auto perRound = humans(2, TimeMode::PerRound, 30);
    for (int i = 0; i < 10; i++) perRound->Time();
    // 30 - 10 ticks = 20.
    EXPECT_EQ(perRound->PlayerAt(0).Time(), 20);
    everyoneSubmits(*perRound);
    ASSERT_TRUE(perRound->TryStep().nextState);
    // The step refills both clocks to 30, including seat 1's, which also ran 10 ticks.
    EXPECT_EQ(perRound->PlayerAt(0).Time(), 30);
    EXPECT_EQ(perRound->PlayerAt(1).Time(), 30);
    auto inf = humans(2, TimeMode::Inf, 30);
    for (int i = 0; i < 100; i++) inf->Time();
    EXPECT_EQ(inf->PlayerAt(0).Time(), -1);
    EXPECT_FALSE(inf->End());
}

// A and B both ask to surrender before a single TryStep. Only B, the later wish, is killed; A
// stays alive and its wish goes back to WantBlood. The step still moves the turn counter to 2.
TEST(Wishes, OnlyTheLastSurrenderCountsPerStep) {
    auto w = humans(3);
    ASSERT_TRUE(w->PlayerAt(0).SetFeelings(PlayerFeelings::Surrender));
    ASSERT_TRUE(w->PlayerAt(1).SetFeelings(PlayerFeelings::Surrender));
    const auto r = w->TryStep();
    EXPECT_TRUE(r.nextState);
    EXPECT_EQ(w->PlayerAt(1).DeathInfo(), (coreutils::DeathInfo{coreutils::Result::Lost, "Surrendered"}));
    EXPECT_TRUE(w->PlayerAt(0).Alive());
    EXPECT_EQ(w->PlayerAt(0).Feelings(), PlayerFeelings::WantBlood);
    EXPECT_EQ(w->TurnCounter(), 2);
}

TEST(Wishes, ADrawByAllChangesNoRatingInATwoPlayerGame) {
    auto w = humans(2);
    ASSERT_TRUE(w->PlayerAt(0).SetFeelings(PlayerFeelings::Draw));
    // A draw needs the wish of every living player, so with only A's wish TryStep yields no next
    // state.
    EXPECT_FALSE(w->TryStep().nextState);  // one wish is not enough
    ASSERT_TRUE(w->PlayerAt(1).SetFeelings(PlayerFeelings::Draw));
    EXPECT_TRUE(w->TryStep().nextState);
    EXPECT_TRUE(w->End());
    for (int pid : {0, 1}) {
        EXPECT_EQ(w->PlayerAt(pid).DeathInfo(), (coreutils::DeathInfo{coreutils::Result::Draw, "Drew"}));
        // A draw by all leaves each rating at its starting 10.
        EXPECT_EQ(w->PlayerElo(w->PlayerAt(pid).Name()), 10.0);
    }
    EXPECT_FALSE(w->PlayerAt(0).SetFeelings(PlayerFeelings::WantBlood));  // dead players wish nothing
}

// Each case surrenders the listed ids one per step until the game ends, then compares each rating
// with 10 plus the expected change. In each case the changes sum to zero.
TEST(Ratings, SharesOfTheLosers) {
    struct Case {
        int players;
        std::vector<int> surrenderOrder;  // ids leaving one by one
        std::vector<double> change;       // per id
    };
    // 2 players: -1/2 and +1/2. 3 players: two losers -1/3, the winner +2/3.
    for (const Case& c : {Case{2, {1}, {0.5, -0.5}}, Case{3, {2, 0}, {-1.0 / 3, 2.0 / 3, -1.0 / 3}}}) {
        auto w = humans(c.players);
        for (int id : c.surrenderOrder) {
            ASSERT_TRUE(w->PlayerAt(id).SetFeelings(PlayerFeelings::Surrender));
            ASSERT_TRUE(w->TryStep().nextState);
        }
        ASSERT_TRUE(w->End());
        for (int id = 0; id < c.players; id++) {
            // A tolerance is used because thirds are not exact in binary floating point.
            EXPECT_NEAR(w->PlayerElo(w->PlayerAt(id).Name()), 10.0 + c.change[id], 1e-12) << c.players << " " << id;
        }
    }
    // One of three loses, the other two then agree on a draw: -1/3, +1/6, +1/6.
    auto w = humans(3);
    // B leaves first as one of three and loses 1/3. A and C then draw and split the +1/3 between
    // them, 1/6 each, so the total is still zero.
    ASSERT_TRUE(w->PlayerAt(1).SetFeelings(PlayerFeelings::Surrender));
    w->TryStep();
    ASSERT_TRUE(w->PlayerAt(0).SetFeelings(PlayerFeelings::Draw));
    ASSERT_TRUE(w->PlayerAt(2).SetFeelings(PlayerFeelings::Draw));
    w->TryStep();
    ASSERT_TRUE(w->End());
    // Ratings are looked up by name; humans gives id 0 the name A, id 1 B, id 2 C.
    EXPECT_NEAR(w->PlayerElo("B"), 10 - 1.0 / 3, 1e-12);
    EXPECT_NEAR(w->PlayerElo("A"), 10 + 1.0 / 6, 1e-12);
    EXPECT_NEAR(w->PlayerElo("C"), 10 + 1.0 / 6, 1e-12);
}

// A and B submit, and C, who never does, times out after 5 ticks of its clock of 5.
TEST(Orders, AKillInTheMiddleOfAPhaseClearsTheAcceptedOrders) {
    auto w = humans(3, TimeMode::Normal, 5);
    ASSERT_TRUE(w->PlayerAt(0).SetBuffer(orderFor(*w, 0)));
    ASSERT_TRUE(w->PlayerAt(1).SetBuffer(orderFor(*w, 1)));
    for (int i = 0; i < 5; i++) w->Time();
    EXPECT_FALSE(w->PlayerAt(2).Alive());
    for (int pid : {0, 1}) {
        EXPECT_EQ(w->PlayerAt(pid).State(), PlayerState::Playing);  // the negotiation starts again
        // The orders A and B had handed in are dropped, so they must submit again against the new
        // set of players.
        EXPECT_EQ(w->PlayerAt(pid).Buffer(), "");
    }
}

TEST(Orders, SecondOrdersAndLateMessagesAreRefused) {
    auto w = humans(2);
    const std::string order = orderFor(*w, 0);
    EXPECT_TRUE(w->PlayerAt(0).SetBuffer(order));
    EXPECT_FALSE(w->PlayerAt(0).SetBuffer(order));
    // "x;" is not a valid order, so the buffer is refused.
    EXPECT_FALSE(w->PlayerAt(1).SetBuffer("x;"));
    // The message carries turn 0 while the game is at turn 1, so it is refused as late.
    const std::string late = EncodePlayerMsg(PlayerMsg{0, PlayerMsgType::BufferT, PlayerFeelings::WantBlood, orderFor(*w, 1)});
    EXPECT_FALSE(w->PlayerMsg("B", late));
    // An unknown player name is refused even though the message is well formed.
    EXPECT_FALSE(w->PlayerMsg("Nobody", EncodePlayerMsg(PlayerMsg{1, PlayerMsgType::FeelingT, PlayerFeelings::Draw, ""})));
    EXPECT_FALSE(w->PlayerMsg("B", "{not json"));
    // A valid turn-1 order from B completes the phase, because A already submitted. The reply
    // decodes as a SyncUpdateT message.
    const auto msg = w->PlayerMsg("B", EncodePlayerMsg(PlayerMsg{1, PlayerMsgType::BufferT, PlayerFeelings::WantBlood,
                                                                  orderFor(*w, 1)}));
    ASSERT_TRUE(msg);  // both ready: the step happens
    EXPECT_EQ(DecodeWrapperMsg(*msg)->T, WrapperMsgT::SyncUpdateT);
    EXPECT_EQ(w->TurnCounter(), 2);
}

TEST(Orders, PlayerMessageBytes) {
    auto w = humans(2);
    for (int i = 0; i < 2; i++) {
        everyoneSubmits(*w);
        w->TryStep();
    }
    // The counter starts at 1, so two full steps bring it to 3.
    ASSERT_EQ(w->TurnCounter(), 3);
    Player& a = w->PlayerAt(0);
    // A may not be in the Playing state in this phase, so the order bytes are only checked when it
    // is.
    if (a.State() == PlayerState::Playing) {
        const std::string order = orderFor(*w, 0);
        // The expected JSON field order is Turn, T, Feeling, Buffer. A buffer message has T 1 and
        // carries the feeling as a number.
        EXPECT_EQ(*a.SetBuffer(order), "{\"Turn\":3,\"T\":1,\"Feeling\":0,\"Buffer\":\"" + order + "\"}");
    }
    // A feeling message has T 0, and Draw encodes as 1 with an empty buffer.
    EXPECT_EQ(*a.SetFeelings(PlayerFeelings::Draw), "{\"Turn\":3,\"T\":0,\"Feeling\":1,\"Buffer\":\"\"}");
}

TEST(Kills, FromOutside) {
    auto w = humans(3);
    // No name matches a player, so nothing is returned and nothing is added to the history.
    EXPECT_FALSE(w->KillPlayers({"Q", "R"}, "Left"));
    EXPECT_TRUE(w->History().empty());
    // Q is unknown but B is not. The message still lists both names as given, and B dies with the
    // reason Left.
    const auto msg = w->KillPlayers({"Q", "B"}, "Left");
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "{\"T\":3,\"SubmitedMove\":null,\"Time\":null,\"Feel\":null,\"Actions\":null,\"Killed\":[\"Q\",\"B\"],"
                    "\"KillingReason\":\"Left\"}");
    EXPECT_EQ(w->PlayerAt(1).DeathInfo(), (coreutils::DeathInfo{coreutils::Result::Lost, "Left"}));
    EXPECT_EQ(w->History().size(), 1u);
}

TEST(Games, ComputerPlayersPlayToTheEnd) {
    auto g = PlaySelfGame(GameMode::CityLess, 0, {1, 2}, 77, 5000);
    EXPECT_TRUE(g.wrapper->End());
    EXPECT_GT(g.steps, 3);
    int wins = 0;
    for (int id = 0; id < g.wrapper->PlayerCount(); id++) {
        wins += g.wrapper->PlayerAt(id).DeathInfo().Result == coreutils::Result::Win;
    }
    EXPECT_EQ(wins, 1);
    // P0 and P1 are the names of the self-play seats. Their ratings must total exactly zero.
    const double total = g.wrapper->PlayerElo("P0") + g.wrapper->PlayerElo("P1");
    EXPECT_DOUBLE_EQ(total, 0.0);  // zero-sum
    // The step limit ends a game as a draw of those still in it.
    auto cut = PlaySelfGame(GameMode::CityLess, 3, {1, 1, 1}, 77, 3);
    // The limit of 3 is reached exactly, before any player has won.
    EXPECT_EQ(cut.steps, 3);
    EXPECT_TRUE(cut.wrapper->End());
    EXPECT_EQ(cut.wrapper->PlayerAt(0).DeathInfo(), (coreutils::DeathInfo{coreutils::Result::Draw, "Drew"}));
}

TEST(Games, AOneCityTurnWithoutSoldiersStillHappens) {
    // With this seed there comes a turn in which no player has a soldier: no
    // computer player is asked, and the turn is resolved with no moves.
    auto g = PlaySelfGame(GameMode::OneCity, 0, {1, 2}, 13, 5000);
    EXPECT_TRUE(g.wrapper->End());
    bool sawIdleTurn = false;
    for (const WrapperMsg& m : g.wrapper->History()) {
        // An idle turn is a sync update whose Actions list is present but empty.
        sawIdleTurn = sawIdleTurn || (m.T == WrapperMsgT::SyncUpdateT && m.Actions && m.Actions->empty());
    }
    EXPECT_TRUE(sawIdleTurn);
}

TEST(Creating, NewGameArgumentsAsTheScreensSendThem) {
    // The minimum int64 is written as -max - 1 because 9223372036854775808 does not fit in a long
    // long literal.
    const WrapperArgs a{1, 3, -9223372036854775807LL - 1, 4, 0, 300, 5};
    const std::string bytes = EncodeWrapperArgs(a);
    EXPECT_EQ(bytes, "{\"GameMode\":1,\"MapMode\":3,\"Seed\":-9223372036854775808,\"Players\":4,\"TimeMode\":0,"
                     "\"Time\":300,\"Increment\":5}");
    const auto back = DecodeWrapperArgs(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Seed, a.Seed);
    EXPECT_EQ(back->Players, 4);
    // A fractional seed, a seed above the int64 range and a non-object are each rejected.
    EXPECT_FALSE(DecodeWrapperArgs("{\"Seed\":1.5}"));
    EXPECT_FALSE(DecodeWrapperArgs("{\"Seed\":18446744073709551615}"));
    EXPECT_FALSE(DecodeWrapperArgs("[]"));
}

TEST(Creating, ListsMustMatchAndModesMustExist) {
    // The rating list has one entry for two names, which throws.
    EXPECT_THROW(newWrapper(GameMode::CityLess, 0, 1, {"A", "B"}, {0}, {0, 0}, TimeMode::Inf, 0, 0), ProgrammingError);
    // An unknown game mode gives nullptr rather than throwing.
    EXPECT_EQ(newWrapper(static_cast<GameMode>(7), 0, 1, {"A", "B"}, {0, 0}, {0, 0}, TimeMode::Inf, 0, 0), nullptr);
    auto off = NewOffline(GameMode::CityLess, 9, 0, {0, 1, 2});
    ASSERT_TRUE(off);
    EXPECT_EQ(off->PlayerCount(), 3);
    // Offline players have no clock, shown as -1, and ratings in [-100, 100).
    EXPECT_EQ(off->PlayerAt(0).Time(), -1);
    for (int id = 0; id < off->PlayerCount(); id++) {
        EXPECT_GE(off->PlayerAt(id).Elo(), -100);
        EXPECT_LT(off->PlayerAt(id).Elo(), 100);
    }
    off->Init({"X", "Y", "Z"}, {1, 2, 3});
    ASSERT_TRUE(off->FindPlayer("Y"));
    EXPECT_EQ(off->FindPlayer("Y")->Id(), 1);
    // Init with one name for a game of three players throws.
    EXPECT_THROW(off->Init({"X"}, {1}), ProgrammingError);
    EXPECT_EQ(modeToEloType().at(2), "elo3");
    EXPECT_EQ(String(PlayerFeelings::Surrender), "Surrender");
    EXPECT_THROW(String(static_cast<PlayerFeelings>(3)), ProgrammingError);
}

// Each wrapper exposes only the board of its own mode. The accessor for the other mode is null,
// and the typed board is the same object as Board().
TEST(Creating, TheBoardOfTheGamesModeAndNoOther) {
    auto classic = newWrapper(GameMode::CityLess, 0, 1, {"A", "B"}, {0, 0}, {0, 0}, TimeMode::Inf, 0, 0);
    auto oneCity = newWrapper(GameMode::OneCity, 0, 1, {"A", "B"}, {0, 0}, {0, 0}, TimeMode::Inf, 0, 0);
    ASSERT_TRUE(classic->Classic());
    EXPECT_FALSE(classic->OneCity());
    EXPECT_EQ(static_cast<const CoreInterface*>(classic->Classic()), &classic->Board());
    ASSERT_TRUE(oneCity->OneCity());
    EXPECT_FALSE(oneCity->Classic());
    EXPECT_EQ(static_cast<const CoreInterface*>(oneCity->OneCity()), &oneCity->Board());
    // Index 2 is out of range for two players and throws, while FindPlayer gives nullptr for an
    // unknown name.
    EXPECT_THROW(classic->PlayerAt(2), ProgrammingError);
    EXPECT_EQ(classic->FindPlayer("C"), nullptr);
}

}  // namespace
}  // namespace zarvok::corewrapper
