/*
 * Drives the one-city board through its text and tap interface and through whole computer games.
 * Helpers drain the AI queue each turn, check every order with InputCheck, feed the orders to Move
 * and verify the state's invariants after each step. Other tests build boards from hand-made
 * states to check order parsing, the planning buffer, the records left by captures and kills, and
 * the player panel. Replaying a seed must reproduce every stored history state.
 */
#include <gtest/gtest.h>

#include <set>

#include "core2/board/board.h"
#include "core2/state/invariants.h"
#include "one_city_fixtures.h"

namespace zarvok::core2::board {
namespace {

using state::MoveType;
using state::testing::City;
using state::testing::MakeMap;
using state::testing::MakeState;
using state::testing::Neutral;
using state::testing::Plain;

// Collects orders until Receive reports anything other than a value.
std::vector<coreutils::AIOrder> drain(const std::shared_ptr<coreutils::AIQueue>& q) {
    std::vector<coreutils::AIOrder> out;
    for (auto r = q->Receive(); r.status == coreutils::AIQueue::Status::Value; r = q->Receive()) {
        out.push_back(*r.value);
    }
    return out;
}

// Plays at most maxSteps turns and returns how many were played; it sends only queued orders, so
// every playing seat must be computer-controlled.
int playToEnd(Board& b, int maxSteps) {
    int steps = 0;
    while (b.Current().MoveType != MoveType::End && steps < maxSteps) {
        std::map<int, std::string> input;
        // StartAI gives no queue when no seat is computer-controlled or when the game has ended.
        if (auto queue = b.StartAI()) {
            for (const auto& order : drain(queue)) {
                EXPECT_TRUE(b.InputCheck(order.pid, order.text)) << order.text;
                input[order.pid] = order.text;
            }
        }
        // A turn in which nobody has soldiers is still a turn: production goes on.
        EXPECT_EQ(input.size(), b.Current().Playing().size());
        b.Move(input);
        steps++;
        const auto violation = state::FindInvariantViolation(b.Current());
        EXPECT_FALSE(violation) << *violation;
        if (violation) break;
    }
    return steps;
}

TEST(OneCityBoard, PhaseTextIsShownOutsideTheTurns) {
    auto b = NewBoard(6, {1, 1}, 10);
    // The flag is true during negotiation and at the end, and false during the turns.
    EXPECT_EQ(b->StateStr(), (std::pair<std::string, bool>{"Negotation", true}));
    std::map<int, std::string> input;
    for (const auto& o : drain(b->StartAI())) input[o.pid] = o.text;
    b->Move(input);
    EXPECT_EQ(b->StateStr(), (std::pair<std::string, bool>{"Moves", false}));
    ASSERT_TRUE(b->Transitions().back().negotation);
    playToEnd(*b, 500);
    EXPECT_EQ(b->StateStr(), (std::pair<std::string, bool>{"End", true}));
    EXPECT_EQ(b->StartAI(), nullptr);
    EXPECT_THROW(b->InputCheck(0, ""), ProgrammingError);
}

TEST(OneCityBoard, HumansOnlyStartNothing) { EXPECT_EQ(NewBoard(6, {0, 0, 0}, 1)->StartAI(), nullptr); }

// 0 - 1 - 2 - 3 : seat 0's city on 0 with 3 soldiers, seat 1's city on 3.
const graphgen::Data& row4() {
    static const graphgen::Data map = MakeMap(4, {{0, 1}, {1, 2}, {2, 3}});
    return map;
}

TEST(OneCityBoard, OrdersAndComposing) {
    Board b(MakeState(row4(), 2, {City(0, 3), Plain(0, 0), Neutral, City(1, 1)}), 1, {0, 0}, 0);
    // Orders are from,to,count triples, each ending in ';': 2 soldiers go to node 1 and 1 is kept
    // on node 0, 3 in all.
    EXPECT_TRUE(b.InputCheck(0, "0,1,2;0,0,1;"));
    EXPECT_FALSE(b.InputCheck(0, "0,1,3;0,0,1;"));  // 4 of 3 soldiers
    EXPECT_FALSE(b.InputCheck(0, "0,2,1;"));        // no edge
    EXPECT_EQ(b.GetMoveBuffer(0), (std::pair<std::string, bool>{"", true}));  // keeping everything in place
    b.Tap(0, 2);  // nothing to tap in the turns
    EXPECT_EQ(b.NegotationNodes().Size(), 0);
    EXPECT_FALSE(b.Holdable(0, 0));
    // Each drag plans one soldier, so two drags from 0 to 1 show as "0,1,2;".
    b.Draged(0, 0, 1);
    b.Draged(0, 0, 1);
    EXPECT_EQ(b.GetMoveBuffer(0), (std::pair<std::string, bool>{"0,1,2;", true}));
    EXPECT_TRUE(b.Holdable(0, 0));
    // Holding the node drops its plan, leaving all four entries of planned moves at zero.
    b.Holded(0, 0);
    EXPECT_EQ(b.PlannedMoves()[0], (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(b.TutorialText(), (std::vector<std::string>{"Drag and drop to plan the movement of a soldier.",
                                                          "Hold the node to reset."}));
}

TEST(OneCityBoard, ACapturedCityLeavesItsNodesInTheRecord) {
    // Seat 1's city on 3 is undefended; seat 1 also holds 2. Seat 0 walks in.
    const auto map = MakeMap(4, {{0, 1}, {1, 3}, {2, 3}});
    // Seat 2 is dead from the start and seat 1 has no standing soldiers, so only seat 0 gives an
    // order.
    Board b(MakeState(map, 3, {City(0, 1), Plain(0, 1), Plain(1, 0), City(1, 0)}, {2}), 1, {0, 0, 0}, 0);
    b.Move({{0, "1,3,1;"}});
    const auto& record = b.Transitions().back();
    ASSERT_TRUE(record.reseted);
    // Node 2 belonged to seat 1 and turned neutral when that seat's city fell.
    EXPECT_TRUE(record.reseted->Has(2));
    EXPECT_EQ(Moved(*record.moves, 1, 3), 1);
    EXPECT_EQ(b.Result().at(1).Text, "Killed");
}

TEST(OneCityBoard, PlayerNumbersShowTheCitysProduction) {
    // 4 nodes and 1 soldier: the territory supports 2, so the city makes one
    // for the coming turn and the panel shows it with a "+".
    const auto map = MakeMap(6, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}});
    Board b(MakeState(map, 2, {City(0, 1), Plain(0), Plain(0), Plain(0), Neutral, City(1, 1)}), 1, {0, 0}, 0);
    // Empty orders keep every soldier in place for one turn.
    b.Move({{0, ""}, {1, ""}});
    EXPECT_EQ(b.PlayerText(0), (std::pair<std::vector<std::string>, std::vector<std::string>>{
                                   {"Territory", "Soldiers"}, {"4", "1+/2"}}));
    EXPECT_THROW(b.PlayerText(2), ProgrammingError);
}

TEST(OneCityBoard, KillRecordsTheNodesThatTurnedNeutral) {
    Board b(MakeState(row4(), 2, {City(0, 3), Plain(0, 0), Neutral, City(1, 1)}), 1, {0, 0}, 0);
    b.KillPlayers({0}, "Surrendered");
    // Seat 0's nodes 0 and 1 turn neutral, and the only other seat wins.
    EXPECT_EQ(b.Transitions().back().reseted->ToSlice(), (std::vector<int>{0, 1}));
    EXPECT_EQ(b.Current().MoveType, MoveType::End);
    EXPECT_EQ(b.Result().at(1).Result, coreutils::Result::Win);
}

class OneCityBoardGames : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(OneCityBoardGames, ComputerGamesEndAndReplay) {
    const auto [mode, players] = GetParam();
    std::vector<int> kinds(static_cast<std::size_t>(players), 1);
    if (mode == 0 || mode == 10) kinds[0] = 2;
    // For example, mode 3 with 4 seats gives seed 700 + 21 + 4 = 725.
    const int64_t seed = 700 + mode * 7 + players;
    auto a = NewBoard(seed, kinds, mode);
    playToEnd(*a, 2000);
    EXPECT_EQ(a->Current().MoveType, MoveType::End);
    auto b = NewBoard(seed, kinds, mode);
    playToEnd(*b, 2000);
    ASSERT_EQ(a->HistoryBoardStates(), b->HistoryBoardStates());
    for (int i = 0; i < a->HistoryBoardStates(); i++) {
        ASSERT_TRUE(*a->History()[i] == *b->History()[i]) << i;
    }
}

// Five map modes times five seat counts make 25 games.
INSTANTIATE_TEST_SUITE_P(PresetsAndSeats, OneCityBoardGames,
                         ::testing::Combine(::testing::Values(0, 1, 2, 3, 10), ::testing::Values(2, 3, 4, 5, 6)));

}  // namespace
}  // namespace zarvok::core2::board
