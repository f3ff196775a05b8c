/*
 * Tests for how Board composes one seat's order from taps, holds and drags before it is sent.
 * GetMoveBuffer returns the composed text and whether it is a complete order, and holding a node
 * or ResetMoveBuffer clears what was planned. The tests go phase by phase: negotiation selections
 * and the nodes they ban, soldier placement up to the seat's limit, drag-planned moves, territory
 * choice with the player numbers, and the tutorial lines for each phase.
 */
#include <gtest/gtest.h>

#include "core1/board/board.h"
#include "utils/errors.h"
#include "fixtures.h"

namespace zarvok::core1::board {
namespace {

using state::MoveType;
using state::testing::MakeMap;
using state::testing::MakeState;

TEST(Composing, NegotiationSelectsUpToOneNodePerPlayerAndBansTheTooClose) {
    auto b = NewBoard(12, {0, 0, 0}, 1);
    const state::State& s = b->Current();
    const int d = s.MinimalDistanceBetweenNodes()[3];
    // With a minimum distance of at least 2, a direct neighbour of a selected node is always too
    // close.
    ASSERT_GE(d, 2);
    // A node right next to node 0 is banned once 0 is selected.
    const int near = s.Nodes[0].Neighbours[0];
    b->Tap(0, 0);
    EXPECT_TRUE(b->BannedNodes().Has(near));
    // A banned node cannot be selected.
    b->Tap(0, near);
    EXPECT_FALSE(b->NegotationNodes().Has(near));
    // Two more far nodes, then a fourth is ignored.
    std::vector<int> far;
    // Greedily collects nodes at least d from node 0 and from each node already taken, which are
    // never banned by the selection.
    for (int n = 1; n < static_cast<int>(s.Nodes.size()) && far.size() < 3; n++) {
        bool ok = s.DistanceMatrix()[0][n] >= d;
        for (int f : far) ok = ok && s.DistanceMatrix()[f][n] >= d;
        if (ok) far.push_back(n);
    }
    ASSERT_EQ(far.size(), 3u);
    b->Tap(0, far[0]);
    b->Tap(0, far[1]);
    EXPECT_EQ(b->NegotationNodes().Size(), 3);
    const auto banned = b->BannedNodes().ToSlice();
    b->Tap(0, far[2]);
    // Three nodes is the limit: a fourth tap neither selects nor bans anything.
    EXPECT_EQ(b->NegotationNodes().Size(), 3);
    EXPECT_EQ(b->BannedNodes().ToSlice(), banned);
    const auto [text, ok] = b->GetMoveBuffer(0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(text, coreutils::NidsToStr(b->NegotationNodes().ToSlice()));
    // Deselecting node 0 unbans what only it banned.
    b->Tap(0, 0);
    EXPECT_FALSE(b->NegotationNodes().Has(0));
    EXPECT_FALSE(b->BannedNodes().Has(0));
    // With two nodes selected the order is no longer complete.
    EXPECT_FALSE(b->GetMoveBuffer(0).second);
    b->Tap(0, 0);  // selectable again
    EXPECT_TRUE(b->NegotationNodes().Has(0));
}

TEST(Composing, SoldiersUpToTheLimitAndHoldingClearsThem) {
    // Seat 0 holds 6 nodes (MaxSoldiers 3) with 1 soldier: two to place.
    state::testing::Edges edges;
    for (int i = 0; i < 7; i++) edges.push_back({i, i + 1});
    const auto map = MakeMap(8, edges);
    Board b(MakeState(map, 2, MoveType::Soldiers,
                      {{0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}}, {0}),
            1, {0, 0}, 0);
    ASSERT_EQ(b.Current().Players[0].MaxSoldiers - b.Current().Players[0].CurrSoldiers, 2);
    EXPECT_FALSE(b.GetMoveBuffer(0).second);
    b.Tap(0, 5);
    b.Tap(0, 6);  // not its node
    b.Tap(0, 5);
    b.Tap(0, 5);  // over the limit
    // Node 6 is seat 1's and the third tap on 5 would exceed the two free soldiers, so only two
    // entries remain.
    EXPECT_EQ(b.GetMoveBuffer(0), (std::pair<std::string, bool>{"5;5;", true}));
    EXPECT_TRUE(b.Holdable(0, 5));
    // Node 4 has no soldier planned, so holding it does nothing.
    EXPECT_FALSE(b.Holdable(0, 4));
    b.Holded(0, 5);
    EXPECT_TRUE(b.SoldiersNodes().empty());
    EXPECT_EQ(b.TutorialText(),
              (std::vector<std::string>{"Select nodes where to create a new soldiers.", "Hold the node to reset."}));
}

TEST(Composing, DragsPlanOneSoldierEachAlongEdges) {
    // 0 - 1 - 2 with 0 - 2 missing; seat 0 on 1 with 2 soldiers.
    const auto map = MakeMap(3, {{0, 1}, {1, 2}});
    Board b(MakeState(map, 2, MoveType::Moves, {{-1, 0, 0}, {0, 2, 0}, {1, 1, 0}}), 1, {0, 0}, 0);
    EXPECT_TRUE(b.Draggable(0, 1));
    EXPECT_FALSE(b.Draggable(0, 2));  // the other seat's node
    b.Draged(0, 1, 1);                // onto itself: nothing
    // Node 1 has 2 soldiers, so after one drag to 0 and one to 2 nothing is left to plan and the
    // next drag is ignored.
    b.Draged(0, 1, 0);
    b.Draged(0, 1, 2);
    b.Draged(0, 1, 0);  // no soldier left to plan
    EXPECT_FALSE(b.Draggable(0, 1));
    EXPECT_EQ(b.PlannedMoves()[1], (std::vector<int>{1, 0, 1}));
    // Each planned pair is written as from,to,count.
    EXPECT_EQ(b.GetMoveBuffer(0), (std::pair<std::string, bool>{"1,0,1;1,2,1;", true}));
    b.Holded(0, 1);
    // An empty plan is still a complete order, meaning no soldier moves.
    EXPECT_EQ(b.GetMoveBuffer(0), (std::pair<std::string, bool>{"", true}));  // moving nothing is an order
    EXPECT_TRUE(b.Draggable(0, 1));
    // A drag between nodes without an edge does nothing.
    b.Draged(0, 1, 1);
    b.Tap(0, 1);  // taps do nothing in this phase
    EXPECT_EQ(b.PlannedMoves()[1], (std::vector<int>{0, 0, 0}));
}

TEST(Composing, TerritoryChoiceAndPlayerNumbers) {
    const auto map = MakeMap(7, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}});
    Board b(MakeState(map, 2, MoveType::Territory,
                      {{0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, {0}),
            1, {0, 0}, 0);
    // In this phase an empty buffer is not a complete order.
    EXPECT_EQ(b.GetMoveBuffer(0), (std::pair<std::string, bool>{"", false}));
    b.Tap(0, 1);  // not its node
    EXPECT_EQ(b.TerritoryNode(), -1);
    b.Tap(0, 4);
    EXPECT_EQ(b.GetMoveBuffer(0), (std::pair<std::string, bool>{"4", true}));
    // 5 nodes, 2 soldiers, 1 in the making.
    EXPECT_EQ(b.PlayerText(0), (std::pair<std::vector<std::string>, std::vector<std::string>>{
                                   {"Territory", "Soldiers"}, {"5", "2+/2"}}));
    // Seat 5 does not exist on this two-seat board.
    EXPECT_THROW(b.PlayerText(5), ProgrammingError);
    b.ResetMoveBuffer();
    EXPECT_EQ(b.TerritoryNode(), -1);
}

TEST(Composing, TutorialLinesByPhase) {
    auto b = NewBoard(12, {0, 0, 0}, 1);
    const int d = b->Current().MinimalDistanceBetweenNodes()[3];
    // The distance in the line is the same minimum the selection enforces.
    EXPECT_EQ(b->TutorialText(), (std::vector<std::string>{"Select 3 nodes, at least " + std::to_string(d) +
                                                           " apart, single one will be selected for you to start on."}));
    const auto map = MakeMap(2, {{0, 1}});
    Board m(MakeState(map, 2, MoveType::Moves, {{0, 1, 0}, {1, 1, 0}}), 1, {0, 0}, 0);
    EXPECT_EQ(m.TutorialText(), (std::vector<std::string>{"Drag and drop to plan the movement of a soldier.",
                                                          "Hold the node to reset."}));
    Board t(MakeState(MakeMap(3, {{0, 1}, {1, 2}}), 2, MoveType::Territory, {{0, 1, 0}, {1, 1, 0}, {0, 0, 0}}, {0}), 1,
            {0, 0}, 0);
    EXPECT_EQ(t.TutorialText(),
              (std::vector<std::string>{"Select a node from a connected part of your territory you want to keep."}));
}

}  // namespace
}  // namespace zarvok::core1::board
