/*
 * Checks the basic evaluation on a five-node path: each seat's raw value is its node count plus
 * its standing soldiers times soldierVal, less a penalty from the average distance of its
 * soldiers, and of those in production, to the nearest foreign node. Ended games score only by
 * result. The factory and the share normalisation agree with the plain function.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core2/ai/evaluation.h"
#include "one_city_fixtures.h"

namespace zarvok::core2::ai {
namespace {

using state::testing::City;
using state::testing::MakeMap;
using state::testing::MakeState;
using state::testing::Neutral;
using state::testing::Plain;

// Seat ids, used as indexes into the value vectors; C exists only in the three-seat game.
constexpr int A = 0;
constexpr int B = 1;
constexpr int C = 2;

// 0 - 1 - 2 - 3 - 4
const graphgen::Data& Path() {
    // Built once and shared by every test, so each state here sees the same node numbering.
    static const graphgen::Data map = MakeMap(5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
    return map;
}

TEST(EvalBasic, NodesAndSoldiersMinusTheBorderPenalty) {
    // A: 3 nodes with 2 soldiers, 3 and 2 steps from the first foreign node;
    // B: its city with 1 soldier next to a neutral node.
    const state::State s = MakeState(Path(), 2, {City(A, 1), Plain(A, 1), Plain(A, 0), Neutral, City(B, 1)});
    EXPECT_EQ(shortestDistToEnemyNode(s, 0), 3);
    EXPECT_EQ(shortestDistToEnemyNode(s, 1), 2);
    EXPECT_EQ(averageDistOfSoldiersFromBorder(s), (std::vector<double>{2.5, 1.0}));
    const std::vector<double> v = evalBasic(s, 1.0);
    // Raw value is 3 nodes + 2 soldiers = 5; the expected penalties follow d/(d+1): 2.5/3.5 here
    // and 1/2 for B.
    EXPECT_DOUBLE_EQ(v[A], 5 - 2.5 / 3.5);
    EXPECT_DOUBLE_EQ(v[B], 2 - 0.5);
    // soldierVal weighs the standing soldiers only.
    EXPECT_DOUBLE_EQ(evalBasic(s, 0.5)[A], 4 - 2.5 / 3.5);
}

TEST(EvalBasic, SoldiersInTheMakingCountInTheDistanceOnly) {
    // B's city stands empty and makes 1 soldier.
    const state::State s = MakeState(Path(), 2, {City(A, 1), Neutral, Neutral, Plain(B, 0), City(B, 0, 1)});
    const std::vector<double> v = evalBasic(s, 1.0);
    EXPECT_DOUBLE_EQ(v[B], 2 - 2.0 / 3.0) << "raw 2 (two nodes), making 1 soldier 2 steps from the border";
    EXPECT_DOUBLE_EQ(v[A], 2 - 0.5);
}

TEST(EvalBasic, AtTheEndOnlyTheResultsCount) {
    const state::State s = MakeState(Path(), 3, {City(A, 5), Plain(A, 1), Neutral, Neutral, City(B, 1)});
    // Two of the three seats are killed one after another, which leaves A alone and ends the game.
    const state::State won = s.Kill({B}, "Surrendered").Kill({C}, "TimedOut");
    ASSERT_EQ(won.MoveType, state::MoveType::End);
    EXPECT_EQ(evalBasic(won, 1.0), (std::vector<double>{1, 0, 0}));
    const state::State drawn = s.Kill({C}, "TimedOut").Kill({A, B}, "Drew");
    // The drawing seats split the single point, and the seat that timed out first gets 0.
    EXPECT_EQ(evalBasic(drawn, 1.0), (std::vector<double>{0.5, 0.5, 0}));
}

TEST(EvalBasic, ThroughTheFactoryAndNormalisedToShares) {
    const state::State s = MakeState(Path(), 2, {City(A, 1), Plain(A, 1), Plain(A, 0), Neutral, City(B, 1)});
    const std::vector<double> v = EvalBasic(1.0)(s);
    EXPECT_EQ(v, evalBasic(s, 1.0));
    const std::vector<double> shares = LinearNormalization(v);
    EXPECT_DOUBLE_EQ(shares[A] + shares[B], 1.0);
    EXPECT_GT(shares[A], shares[B]);
}

}  // namespace
}  // namespace zarvok::core2::ai
