/*
 * Tests for Board, which holds a game driven by order texts: StartAI returns a queue on which
 * computer seats send their orders, InputCheck validates a text, and Move applies one text per
 * playing seat and extends History and Transitions. drain and playToEnd run that loop on the test
 * thread, so whole games can be played twice and compared. The remaining tests pin down the move
 * text format, what is recorded for moves, territory and kills, which seats StartAI serves, how a
 * failure on the background task reaches the receiver, and that destroying a board stops its task.
 */
#include <gtest/gtest.h>

#include <set>

#include "core1/ai/ai.h"
#include "core1/board/board.h"
#include "utils/errors.h"
#include "core1/state/invariants.h"
#include "fixtures.h"

namespace zarvok::core1::board {
namespace {

using state::MoveType;
using state::testing::MakeMap;
using state::testing::MakeState;

// Drains a queue from StartAI on this thread.
std::vector<coreutils::AIOrder> drain(const std::shared_ptr<coreutils::AIQueue>& q) {
    // Keeps receiving until the queue reports Closed, so it returns only after the task has
    // stopped sending; any other status is treated as carrying a value.
    std::vector<coreutils::AIOrder> out;
    for (;;) {
        auto r = q->Receive();
        if (r.status == coreutils::AIQueue::Status::Closed) return out;
        out.push_back(*r.value);
    }
}

// Plays a board with computer players only until the end, through texts.
int playToEnd(Board& b, int maxSteps) {
    int steps = 0;
    while (b.Current().MoveType != MoveType::End && steps < maxSteps) {
        auto queue = b.StartAI();
        // A null queue means no computer seat has to play, which on a board with a human seat
        // would stall this loop, so it counts as a failure.
        if (!queue) {
            ADD_FAILURE() << "nobody to play in " << state::String(b.Current().MoveType);
            return steps;
        }
        std::map<int, std::string> input;
        for (const auto& order : drain(queue)) {
            EXPECT_TRUE(b.InputCheck(order.pid, order.text)) << order.text;
            input[order.pid] = order.text;
        }
        // Orders are keyed by pid, so this catches both a missing seat and a seat that sent twice.
        EXPECT_EQ(input.size(), b.Current().Playing().size());
        b.Move(input);
        steps++;
        const auto violation = state::FindInvariantViolation(b.Current());
        EXPECT_FALSE(violation) << *violation;
        if (violation) break;
    }
    return steps;
}

TEST(Board, SameArgumentsSameGame) {
    // The same seed, seat kinds and mode must produce the same nodes and the same start state.
    auto a = NewBoard(31, {1, 2, 1}, 0);
    auto b = NewBoard(31, {1, 2, 1}, 0);
    EXPECT_EQ(a->GetNodesAsVecF(), b->GetNodesAsVecF());
    EXPECT_TRUE(a->Current() == b->Current());
    const int steps = playToEnd(*a, 300);
    EXPECT_EQ(playToEnd(*b, 300), steps);
    EXPECT_EQ(a->Current().MoveType, MoveType::End);
    ASSERT_EQ(a->HistoryBoardStates(), b->HistoryBoardStates());
    for (int i = 0; i < a->HistoryBoardStates(); i++) {
        EXPECT_TRUE(*a->History()[i] == *b->History()[i]) << i;
    }
    // Every player has a result; one won or all drew.
    const auto results = a->Result();
    EXPECT_EQ(results.size(), 3u);
    int wins = 0, draws = 0;
    for (const auto& [pid, info] : results) {
        wins += info.Result == coreutils::Result::Win;
        draws += info.Result == coreutils::Result::Draw;
    }
    // Either exactly one seat won or all three drew.
    EXPECT_TRUE(wins == 1 || draws == 3);
    // Each applied step adds one transition, and the start state has none.
    EXPECT_EQ(a->Transitions().size() + 1, static_cast<std::size_t>(a->HistoryBoardStates()));
    EXPECT_EQ(a->Args().players, (std::vector<int>{1, 2, 1}));
}

TEST(Board, ComputerSeatsGetTheirIdsAndSeeds) {
    auto b = NewBoard(40, {0, 1}, 1);
    auto orders = drain(b->StartAI());
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].pid, 1);
    ai::AI same = ai::AIBattery()[0]();
    // The board's order for seat 1 with board seed 40 equals that of an AI initialised with pid 1
    // and seed 41.
    same.Init(1, 41);
    EXPECT_EQ(orders[0].text, coreutils::NidsToStr(same.Negotation(b->Current())));
    // A human-only board never starts anything.
    EXPECT_EQ(NewBoard(40, {0, 0}, 1)->StartAI(), nullptr);
}

TEST(Board, MovementRecordKeepsTheSubmittedNumbers) {
    // 0 - 1 - 2 ; seat 0 on 0 (5 soldiers), seat 1 on 1 (3 soldiers).
    const auto map = MakeMap(3, {{0, 1}, {1, 2}});
    Board b(MakeState(map, 2, MoveType::Moves, {{0, 5, 0}, {1, 3, 0}, {-1, 0, 0}}), 1, {0, 0}, 0);
    // Orders are from,to,count entries, each ended by a semicolon.
    EXPECT_FALSE(b.InputCheck(0, "0,1,3;0,2,3;"));  // no edge 0-2, and 6 > 5
    EXPECT_FALSE(b.InputCheck(0, "0,1,6;"));
    EXPECT_TRUE(b.InputCheck(0, "0,1,2;0,0,3;"));
    // Only the last entry for a pair counts: 9 then 2 leaves 2 of the 5 soldiers, while 2 then 9
    // leaves 9, more than node 0 holds.
    EXPECT_TRUE(b.InputCheck(0, "0,1,9;0,1,2;"));   // a later entry for a pair overrides
    EXPECT_FALSE(b.InputCheck(0, "0,1,2;0,1,9;"));
    EXPECT_TRUE(b.InputCheck(1, "0,1,0;"));         // a zero entry orders nothing
    EXPECT_FALSE(b.InputCheck(0, "0,1,-1;"));
    // The final semicolon is required.
    EXPECT_FALSE(b.InputCheck(0, "0,1,2"));
    EXPECT_FALSE(b.InputCheck(1, "0,1,2;"));  // not its node
    // Head-on on the edge 0-1: 3 against 3 cancel, but the record keeps both.
    b.Move({{0, "0,1,3;"}, {1, "1,0,3;"}});
    EXPECT_EQ(b.HistoryBoardStates(), 2);
    const auto& moves = *b.Transitions().back().moves;
    // Equal forces on the same edge cancel on the board, but the record still shows 3 each way.
    EXPECT_EQ(Moved(moves, 0, 1), 3);
    EXPECT_EQ(Moved(moves, 1, 0), 3);
    EXPECT_EQ(Moved(moves, 0, 0), 0);
}

TEST(Board, TerritoryOrdersNameAnOwnNode) {
    const auto map = MakeMap(5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
    Board b(MakeState(map, 2, MoveType::Territory, {{0, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 0, 0}, {-1, 0, 0}}, {0}), 1,
            {0, 0}, 0);
    // Seat 0's parts are 0-1 and 3 alone; node 2 belongs to seat 1, "x" is not a number and 9 is
    // not a node.
    EXPECT_TRUE(b.InputCheck(0, "3"));
    EXPECT_FALSE(b.InputCheck(0, "2"));
    EXPECT_FALSE(b.InputCheck(0, "x"));
    EXPECT_FALSE(b.InputCheck(0, "9"));
    b.Move({{0, "3"}});
    EXPECT_EQ(b.Transitions().back().territory->ToSlice(), (std::vector<int>{3}));
    // Keeping node 3 gives up nodes 0 and 1, which become neutral.
    EXPECT_EQ(b.Current().Nodes[0].Owner, -1);  // the part of 0-1 is given up
}

TEST(Board, KillRecordsTheNodesThatTurnedNeutral) {
    const auto map = MakeMap(6, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}});
    Board b(MakeState(map, 3, MoveType::Moves, {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {0, 0, 0}, {1, 0, 0}, {2, 1, 0}}), 1,
            {0, 0, 0}, 0);
    b.KillPlayers({2}, "Surrendered");
    // Seat 2's nodes, 2 and 5, are recorded in ascending order.
    EXPECT_EQ(b.Transitions().back().killed->ToSlice(), (std::vector<int>{2, 5}));
    const auto results = b.Result();
    // Only the killed seat has a result while the others play on.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.at(2), (coreutils::DeathInfo{coreutils::Result::Lost, "Surrendered"}));
}

TEST(Board, StartAIOnlyForPlayingComputerSeats) {
    const auto map = MakeMap(5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
    // Only the human's territory (seat 0) is split: no computer plays.
    Board b(MakeState(map, 2, MoveType::Territory, {{0, 1, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 0, 0}, {-1, 0, 0}}, {0}), 1,
            {0, 1}, 0);
    EXPECT_EQ(b.StartAI(), nullptr);
    // All computer seats playing: one pair each, then the queue closes.
    auto c = NewBoard(2, {2, 1, 1, 2}, 10);
    const auto orders = drain(c->StartAI());
    std::set<int> pids;
    for (const auto& o : orders) pids.insert(o.pid);
    EXPECT_EQ(pids, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(orders.size(), 4u);
}

TEST(Board, AFailureOnTheBackgroundTaskReachesTheReceiver) {
    auto b = NewBoard(3, {1, 1}, 0);
    auto s = b->Current();
    coreutils::AIRunner runner;
    // The task sends one order and then throws, so the queue holds a value followed by the
    // failure.
    auto q = runner.Start(1, [](coreutils::AIQueue& queue, std::stop_token) {
        queue.Send({0, "1;2;"});
        throw ProgrammingError("wrong state");
    });
    runner.Wait();
    EXPECT_EQ(q->TryReceive().value->text, "1;2;");  // what was sent comes first
    try {
        // After the sent value, the next receive rethrows the task's exception on the receiving
        // thread.
        q->TryReceive();
        ADD_FAILURE() << "the failure was lost";
    } catch (const ProgrammingError& e) {
        EXPECT_STREQ(e.what(), "wrong state");
    }
}

TEST(Board, DestroyingTheBoardStopsItsComputerPlayers) {
    // The task must not outlive the board it reads from.
    for (int i = 0; i < 3; i++) {
        auto b = NewBoard(50 + i, {2, 2, 2, 2, 2, 2}, 3);
        auto q = b->StartAI();
        ASSERT_NE(q, nullptr);
        // The queue is shared, so the test can still read it after the board is gone; whatever the
        // task sent before stopping is drained next.
        b.reset();  // joins; the queue stays valid for its holder
        for (auto r = q->TryReceive(); r.status == coreutils::AIQueue::Status::Value; r = q->TryReceive()) {
        }
        EXPECT_EQ(q->TryReceive().status, coreutils::AIQueue::Status::Closed);
    }
}

TEST(Board, PhaseTextAndEndOfGame) {
    auto b = NewBoard(4, {1, 1}, 10);
    EXPECT_EQ(b->StateStr(), (std::pair<std::string, bool>{"Negotation", true}));
    playToEnd(*b, 200);
    EXPECT_EQ(b->StateStr(), (std::pair<std::string, bool>{"End", true}));
    EXPECT_EQ(b->StartAI(), nullptr);
    // At End, checking an order throws instead of returning false.
    EXPECT_THROW(b->InputCheck(0, "1;"), ProgrammingError);
}

class BoardGames : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(BoardGames, ComputerGamesEndAndReplay) {
    const auto [mode, players] = GetParam();
    std::vector<int> kinds(static_cast<std::size_t>(players), 1);
    // On modes 0 and 10 seat 0 plays at strength 2; seeds run from 902 to 976 with no two cases
    // sharing one.
    if (mode == 0 || mode == 10) kinds[0] = 2;
    auto a = NewBoard(900 + mode * 7 + players, kinds, mode);
    playToEnd(*a, 1000);
    EXPECT_EQ(a->Current().MoveType, MoveType::End);
    auto b = NewBoard(900 + mode * 7 + players, kinds, mode);
    playToEnd(*b, 1000);
    ASSERT_EQ(a->HistoryBoardStates(), b->HistoryBoardStates());
    EXPECT_TRUE(a->Current() == b->Current());
}

INSTANTIATE_TEST_SUITE_P(PresetsAndSeats, BoardGames,
                         ::testing::Combine(::testing::Values(0, 1, 2, 3, 10), ::testing::Values(2, 3, 4, 5, 6)));

}  // namespace
}  // namespace zarvok::core1::board
