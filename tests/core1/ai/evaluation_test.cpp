/*
 * Unit tests for the AI's evaluation, normalisation, soldier placement, territory choice,
 * negotiation and move-matrix checks, each built on small hand-made maps from MakeMap and states
 * from MakeState. In each NodeSpec triple the first value is the owner and the second the soldier
 * count, as the inline comments show. failureText turns a thrown ConsistencyError into its message
 * so a test can compare the exact text. Functions that draw random numbers are run over a range of
 * seeds, so an expectation must hold for every seed and not just one.
 */
#include <gtest/gtest.h>

#include <set>

#include "core1/ai/ai.h"
#include "core1/ai/evaluation.h"
#include "core1/ai/openings.h"
#include "fixtures.h"

namespace zarvok::core1::ai {
namespace {

using state::MoveType;
using state::testing::MakeMap;
using state::testing::MakeState;
using state::testing::NodeSpec;

// Runs f and returns the what() text of a ConsistencyError it throws, or an empty string if f
// returns normally; any other exception type passes through to the test.
template <typename F>
std::string failureText(F&& f) {
    try {
        f();
    } catch (const ConsistencyError& e) {
        return e.what();
    }
    return "";
}

// A row of 9 nodes: seat 0 holds 0-1-2 and 4-5-6-7-8, cut apart by seat 1
// on node 3, in the Territory phase.
struct SplitRow {
    graphgen::Data map;
    state::testing::NodeSpecs nodes;
    state::State s;
};

SplitRow splitRow() {
    state::testing::Edges edges;
    for (int i = 0; i < 8; i++) edges.push_back({i, i + 1});
    // The chain has edges i to i+1 for i from 0 to 7, and every node starts owned by seat 0 with
    // no soldiers; the state is left empty until map and nodes are final, because MakeState is
    // built from both.
    SplitRow r{MakeMap(9, edges), state::testing::NodeSpecs(9, NodeSpec{0, 0, 0}), {}};
    r.nodes[3] = {1, 1, 0};
    r.s = MakeState(r.map, 2, MoveType::Territory, r.nodes, {0});
    return r;
}

// 0 - 1 - 2 - 3 (seat 0 holds 0, 1, 3; seat 1 holds 2).
TEST(Evaluation, SoldiersNearTheBorderCostLessThanSoldiersInside) {
    const auto map = MakeMap(4, {{0, 1}, {1, 2}, {3, 2}});
    const auto s = MakeState(map, 2, MoveType::Moves, {{0, 0, 1}, {0, 2, 0}, {1, 0, 0}, {0, 1, 0}});
    // raw 7, weight 4, distance sum 2*1 + 1*2 + 1*1 = 5, d = 1.25
    const auto v = evalBasic3(s, 1.0, 1.0);
    EXPECT_EQ(v[0], 7 - 1.0 * 1.25 / (1.25 + 1));
    EXPECT_EQ(v[1], 1.0);  // one node, no soldiers: no penalty
    // Seat 1 has no soldiers, so its average is 0 rather than a division by zero.
    EXPECT_EQ(averageDistOfSoldiersFromBorder(s), (std::vector<double>{1.25, 0}));
    // Counted from a node to the nearest node of a different owner: node 0 reaches seat 1's node 2
    // in two steps, and node 2 reaches seat 0's nodes 1 and 3 in one.
    EXPECT_EQ(shortestDistToEnemyNode(s, 0), 2);
    EXPECT_EQ(shortestDistToEnemyNode(s, 2), 1);
}

TEST(Evaluation, WeightsScaleSoldiersAndThePenalty) {
    const auto map = MakeMap(2, {{0, 1}});
    const auto s = MakeState(map, 2, MoveType::Moves, {{0, 3, 2}, {1, 0, 0}});
    // raw 3*2 + 1 + 2*0.5 = 8, d = 1, penalty min(1, 2, 0.5) * 1 / 2
    EXPECT_EQ(territoryAndDistEvalFunc(s, 2.0, 0.5)[0], 8 - 0.5 * 1.0 / 2.0);
}

TEST(Evaluation, EndPhaseScoresTheResults) {
    const auto map = MakeMap(3, {{0, 1}, {1, 2}});
    auto s = MakeState(map, 3, MoveType::Moves, {{0, 5, 0}, {1, 1, 0}, {2, 1, 0}});
    // Seats 1 and 2 are killed, leaving seat 0 as the only seat, which moves the state to End.
    s = s.Kill({1, 2}, "Killed");  // the last one left wins
    ASSERT_EQ(s.MoveType, MoveType::End);
    // In End the value is a plain result vector of 1 for the seat left and 0 for the others; seat
    // 0's 5 soldiers add nothing.
    EXPECT_EQ(evalBasic3(s, 1, 1), (std::vector<double>{1, 0, 0}));
}

TEST(Evaluation, TerritoryPhaseKeepsEachSeatsLargestPartFirst) {
    const auto [map, nodes, s] = splitRow();
    // Only seat 0 is split, so it is the only key; its parts 0-1-2 and 4-5-6-7-8 are listed as 0
    // and 4, and the default is 4, the five-node part.
    EXPECT_EQ(allTerritoryPossibilities(s), (std::map<int, std::vector<int>>{{0, {0, 4}}}));
    EXPECT_EQ(defaultTerritoryForAll(s), (std::map<int, int>{{0, 4}}));
    // The small part is lost before the seat is valued: 5 nodes.
    EXPECT_EQ(evalBasic3(s, 1, 1)[0], 5);
    // Outside the Territory phase the call fails with "wrong state".
    EXPECT_EQ(failureText([&] { allTerritoryPossibilities(MakeState(map, 2, MoveType::Moves, nodes)); }),
              "wrong state");
}

TEST(Normalisation, SharesOfTheLiftedTotal) {
    // These cases match lifting the values only when the smallest is negative: {-1, 1} becomes {0,
    // 2}, so the shares are {0, 1}, while {2, 2} is kept and split one half each.
    EXPECT_EQ(LinearNormalization({-1, 1}), (std::vector<double>{0, 1}));
    EXPECT_EQ(LinearNormalization({2, 2}), (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(LinearNormalization({1, 3}), (std::vector<double>{0.25, 0.75}));
    // Everyone lost: no division by zero, every share 0.
    EXPECT_EQ(LinearNormalization({0, 0, 0}), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(LinearNormalization({-2, -2}), (std::vector<double>{0, 0}));
    // An empty vector fails with "wrong input".
    EXPECT_EQ(failureText([] { LinearNormalization({}); }), "wrong input");
}

TEST(Soldiers, OnlySafeNodesNearestToAnotherPlayer) {
    // 0 - 1 - 2 - 3 - 4 : seat 0 on 0..2, seat 1 on 3 (2 soldiers) and 4.
    const auto map = MakeMap(5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
    auto s = MakeState(map, 2, MoveType::Soldiers, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 2, 0}, {1, 0, 0}});
    EXPECT_FALSE(isStupidChoice(s, 0, 0));
    EXPECT_FALSE(isStupidChoice(s, 0, 1));
    // Nodes 0 and 1 have no enemy next to them, so neither is a stupid choice.
    EXPECT_TRUE(isStupidChoice(s, 0, 2));  // 2 enemy soldiers next to 0 of ours
    // Node 2 is unsafe; of 0 and 1, node 1 is nearer to seat 1.
    for (int seed = 0; seed < 20; seed++) {
        utils::Rand r(seed);
        // Every seed must return only node 1, never node 0 or the unsafe node 2.
        for (int nid : defaultSoldiers(s, r, 0, 1)) EXPECT_EQ(nid, 1);
    }
    // Every own node unsafe: any own node will do.
    s = MakeState(map, 2, MoveType::Soldiers, {{1, 0, 0}, {0, 0, 0}, {1, 3, 0}, {1, 0, 0}, {1, 0, 0}}, {0});
    utils::Rand r(1);
    // Seat 0 owns only node 1, next to seat 1's 3 soldiers on node 2, so the fallback has a single
    // choice whatever the seed.
    EXPECT_EQ(defaultSoldiers(s, r, 0, 1), (std::vector<int>{1}));
}

TEST(Soldiers, BorderDistanceCriteria) {
    // 0 - 1 - 2 - 3 : seat 0 on 0, neutral 1, seat 1 on 2 (no soldiers), seat 1 on 3 (soldiers).
    const auto map = MakeMap(4, {{0, 1}, {1, 2}, {2, 3}});
    const auto s = MakeState(map, 2, MoveType::Soldiers, {{0, 1, 0}, {-1, 0, 0}, {1, 0, 0}, {1, 2, 0}});
    // Criterion 0 stops at the neutral node 1, criterion 1 at seat 1's node 2, and criterion 2 at
    // node 3, the first other-owned node with soldiers; criterion 3 does not exist.
    EXPECT_EQ(distOfClosestNotYourTerritory(s, 0, 0, 0), 1);
    EXPECT_EQ(distOfClosestNotYourTerritory(s, 0, 0, 1), 2);
    EXPECT_EQ(distOfClosestNotYourTerritory(s, 0, 0, 2), 3);
    EXPECT_EQ(failureText([&] { distOfClosestNotYourTerritory(s, 0, 0, 3); }), "not an option");
    const auto alone = MakeState(map, 2, MoveType::Soldiers, {{0, 1, 0}, {-1, 0, 0}, {-1, 0, 0}, {1, 0, 0}});
    // No soldiers anywhere else: criterion 2 falls back to 1.
    EXPECT_EQ(distOfClosestNotYourTerritory(alone, 0, 0, 2), 3);
    const auto lonely = MakeState(map, 2, MoveType::Soldiers, {{0, 1, 0}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}});
    // With no node of another owner at all, even criterion 1 finds nothing.
    EXPECT_EQ(failureText([&] { distOfClosestNotYourTerritory(lonely, 0, 0, 1); }), "did not find ");
}

TEST(Territory, EqualValuesAreChosenAmongAtRandom) {
    const auto [map, nodes, s] = splitRow();
    // Gives every seat the same value, so every territory option ties.
    const EvalFunc flat = [](const state::State& st) { return std::vector<double>(st.Players.size(), 1.0); };
    std::set<int> chosen;
    for (int seed = 0; seed < 40; seed++) {
        utils::Rand r(seed);
        chosen.insert(BeanTerritory(2, flat, LinearNormalization)(s, r, 0));
    }
    // Over 40 seeds both parts are chosen at least once, so ties are not settled by a fixed order.
    EXPECT_EQ(chosen, (std::set<int>{0, 4}));
    // With the real evaluation the larger part wins.
    utils::Rand r(3);
    // The real evaluation values the five-node part above the three-node one.
    EXPECT_EQ(BeanTerritory(2, EvalBasic3(1, 1), LinearNormalization)(s, r, 0), 4);
}

TEST(Negotiation, ProposalsKeepTheStartDistance) {
    const auto s = *state::NewState(2, graphgen::GenerateGenerate(11, 0));
    for (int seed = 0; seed < 20; seed++) {
        utils::Rand r(seed);
        const auto nids = RandomNegotation(s, r, 1);
        ASSERT_EQ(nids.size(), 2u);
        EXPECT_TRUE(s.CheckNegotationInput(1, nids));
        // The two proposed nodes must be at least the distance stored at index 2 of
        // MinimalDistanceBetweenNodes apart.
        EXPECT_GE(s.DistanceMatrix()[nids[0]][nids[1]], s.MinimalDistanceBetweenNodes()[2]);
    }
}

TEST(OutputCheck, RefusesMovesOutsideTheSeatsReach) {
    // 0 - 1, 2 alone: seat 0 on 0 (2 soldiers) and 2 (1 soldier), seat 1 on 1.
    const auto map = MakeMap(3, {{0, 1}});
    const auto s = MakeState(map, 2, MoveType::Moves, {{0, 2, 0}, {1, 1, 0}, {0, 1, 0}});
    auto good = coreutils::Moves(3, std::vector<int>(3, 0));
    good[0][1] = 2;
    // The row sums must equal each node's soldiers: node 0 sends both of its soldiers to 1, and
    // node 2 keeps its one soldier in place.
    good[2][2] = 1;
    EXPECT_NO_THROW(checkMoveMatrix(s, 0, good));
    struct Case {
        int i, j, v;
        const char* text;
    };
    // The case {2, 0, 1} also breaks row 2's sum (2 against 1 soldier), yet it expects "wrong
    // connection", so the missing edge is reported before the row sum.
    for (const Case& c : {Case{1, 1, 1, "WRONG OWNER!"}, Case{0, 0, -1, "minus in matrix"},
                          Case{2, 0, 1, "wrong connection"}, Case{0, 1, 1, "sum of row in the matrix is not EQ with number of soldiers"}}) {
        auto m = good;
        m[c.i][c.j] = c.v;
        // Raising 0 to 1 to 3 keeps row 0 summing to 2, so the negative entry is the only thing
        // wrong.
        if (c.v == -1) m[0][1] = 3;
        EXPECT_EQ(failureText([&] { checkMoveMatrix(s, 0, m); }), c.text);
    }
}

TEST(OutputCheck, AFailedCheckKeepsEverySoldierInPlace) {
    const auto map = MakeMap(3, {{0, 1}, {1, 2}});
    const auto s = MakeState(map, 2, MoveType::Moves, {{0, 2, 0}, {1, 1, 0}, {0, 1, 0}});
    AI ai = AIBattery()[0]();
    ai.Init(0, 5);
    // Replaces the move search with one that moves seat 1's soldier on node 1, which the output
    // check must refuse.
    ai.Mov = [](const state::State& st, utils::Rand&, int) {
        auto m = coreutils::Moves(st.Nodes.size(), std::vector<int>(st.Nodes.size(), 0));
        m[1][0] = 1;  // a soldier of the other seat
        return m;
    };
    const auto m = ai.Moves(s);
    EXPECT_EQ(ai.LastFailure, "WRONG OWNER!");
    // The fallback keeps every soldier of seat 0 on its node, 2 on node 0 and 1 on node 2, and
    // orders nothing for seat 1's node.
    EXPECT_EQ(m, (coreutils::Moves{{2, 0, 0}, {0, 0, 0}, {0, 0, 1}}));
    EXPECT_TRUE(s.CheckMoveInput(0, m));
}

}  // namespace
}  // namespace zarvok::core1::ai
