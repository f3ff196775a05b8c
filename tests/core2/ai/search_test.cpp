/*
 * Tests the reiterated local search on hand-made measures, the one-city world's valuation of joint
 * orders, and the computer strategies' answers on a small path. The search tests pin down which
 * generator draws happen and in what order, so a seeded game stays replayable. The world test
 * plays random turns and compares against the state's own Move. The strategy tests check that
 * every answer passes the state's move check and accounts for each owned soldier, even when the
 * evaluation throws.
 */
#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <vector>

#include "corecommon/move_search.h"
#include "core2/ai/ai.h"
#include "core2/state/random_orders.h"
#include "graphgen/graphgen.h"
#include "one_city_fixtures.h"

namespace zarvok::core2::ai {
namespace {

using state::testing::City;
using state::testing::MakeMap;
using state::testing::MakeState;
using state::testing::Neutral;
using state::testing::Plain;

constexpr int A = 0;
constexpr int B = 1;

// Used to check that the search redistributes soldiers without creating or losing any.
int Soldiers(const Compact& move) {
    int total = 0;
    for (const CompactRow& row : move) total = std::accumulate(row.begin(), row.end(), total);
    return total;
}

TEST(ReiteratedLocalSearch, WithoutIterationsMeasuresOnceAndDrawsNothing) {
    const Compact start{{0, 2, 1}, {0, 0}};
    int calls = 0;
    // Counts its own calls, so the test can compare them with the global counter that MeasureCalls
    // reports.
    const Measure m = [&](const Compact&) {
        calls++;
        return 0.25;
    };
    utils::Rand rnd(3);
    const uint64_t before = corecommon::MeasureCalls();
    const Solution s = reiteratedLocalSearch(rnd, start, m, 0);
    EXPECT_EQ(s.move, start);
    EXPECT_EQ(s.score, 0.25);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(corecommon::MeasureCalls() - before, 1u);
    // No draw happened: the generator's next value matches that of a fresh generator with the same
    // seed.
    EXPECT_EQ(rnd.Int63(), utils::Rand(3).Int63());
}

TEST(ReiteratedLocalSearch, OnlyAStrictlyBetterRestartReplacesTheBest) {
    // Every spread scores the same: the start survives ten restarts.
    const Compact start{{0, 2, 1}, {1, 0}};
    utils::Rand rnd(5);
    // With a constant score no restart is strictly better, so the start is returned unchanged.
    const Solution s = reiteratedLocalSearch(rnd, start, [](const Compact&) { return 1.0; }, 10);
    EXPECT_EQ(s.move, start);
    EXPECT_EQ(s.score, 1.0);
}

TEST(ReiteratedLocalSearch, FindsTheBestSpreadOfTheSameSoldiers) {
    // Soldiers are worth most at the first position of each row.
    const Compact start{{0, 2, 1}, {0, 3}};
    // Row 0 holds 3 soldiers and row 1 holds 3, so the best reachable score is 3 + 3 = 6, with
    // each row's soldiers piled on its first position.
    const Measure m = [](const Compact& x) { return static_cast<double>(x[0][0] + x[1][0]); };
    for (int seed : {1, 2, 3}) {
        utils::Rand rnd(seed);
        const Solution s = reiteratedLocalSearch(rnd, start, m, 3);
        EXPECT_EQ(s.move, (Compact{{3, 0, 0}, {3, 0}})) << "seed " << seed;
        EXPECT_EQ(s.score, 6.0);
    }
}

TEST(ReiteratedLocalSearch, DrawsEveryRowsScrambleThenTheLocalSearch) {
    // The same generator driven by hand through the stated steps must end in
    // the same move and the same generator position.
    const Compact start{{1, 1, 0}, {0, 0, 0, 0}, {2, 0}};
    const Measure m = [](const Compact& x) { return static_cast<double>(x[0][2] * 3 + x[2][1] - x[0][0]); };
    utils::Rand mine(42);
    utils::Rand theirs(42);
    const Solution s = reiteratedLocalSearch(mine, start, m, 4);
    // Score comes first in Solution; m(start) = 0*3 + 0 - 1 = -1.
    Solution best{m(start), start};
    for (int it = 0; it < 4; it++) {
        Compact scrambled;
        // Each restart scrambles every row of the current best, in row order, before one local
        // search; both generators must follow this order of draws.
        for (const CompactRow& row : best.move) scrambled.push_back(corecommon::randomizeSingleNode(theirs, row));
        Solution c = corecommon::LocalSearch(theirs, scrambled, m);
        if (c.score > best.score) best = c;
    }
    EXPECT_EQ(s.move, best.move);
    EXPECT_EQ(s.score, best.score);
    // Equal next values show both generators made the same number of draws.
    EXPECT_EQ(mine.Int63(), theirs.Int63());
    EXPECT_EQ(Soldiers(s.move), Soldiers(start));
}

// 0 - 1 - 2 - 3 - 4
const graphgen::Data& Path() {
    static const graphgen::Data map = MakeMap(5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
    return map;
}

TEST(OneCityWorld, ValuesTheStateThePublicTurnLeadsTo) {
    // Along a seeded random game: the world's value of a joint order is the
    // normalised evaluation of the state that Move2 gives for it.
    auto s = *state::NewState(3, graphgen::GenerateGenerate(17, 1));
    utils::Rand rnd(17);
    std::map<int, std::vector<int>> proposals;
    for (int pid : s.Playing()) proposals[pid] = state::RandomNegotiationOrder(s, rnd);
    s = s.Negotation(proposals);
    const EvalFunc evaluate = EvalBasic(1.0);
    int compared = 0;
    for (int turn = 0; turn < 40 && s.MoveType == state::MoveType::Moves; turn++) {
        const OneCityWorld world(s, evaluate, LinearNormalization);
        std::map<int, coreutils::Moves> matrices;
        state::SoldierMoves joint;
        for (int pid : s.Playing()) {
            const auto mine = state::RandomMoveOrder(s, pid, rnd, 0.7);
            matrices[pid] = state::ToMatrix(static_cast<int>(s.Nodes.size()), mine);
            joint.insert(joint.end(), mine.begin(), mine.end());
        }
        // Sorting makes the joint order independent of the order in which the seats appended
        // theirs.
        std::sort(joint.begin(), joint.end());
        const state::State next = s.Move(matrices);
        const std::vector<double> shares = LinearNormalization(evaluate(next));
        // All three seats are compared every turn; more than 30 comparisons means at least 11
        // turns were played.
        for (int pid = 0; pid < 3; pid++) {
            EXPECT_EQ(world.Value(pid, joint), shares[static_cast<std::size_t>(pid)]) << "turn " << turn;
            compared++;
        }
        s = next;
    }
    EXPECT_GT(compared, 30);
}

TEST(Strategies, AnswersKeepEverySoldierInItsNeighbourhood) {
    // A: city 1 with 2 and node 2 with 1; B: city 4 with 2.
    const state::State s = MakeState(Path(), 2, {Neutral, City(A, 2), Plain(A, 1), Neutral, City(B, 2)});
    for (std::size_t type = 0; type < AIBattery().size(); type++) {
        for (int pid : {A, B}) {
            AI player = AIBattery()[type]();
            player.Init(pid, 9);
            const coreutils::Moves m = player.Moves(s);
            EXPECT_TRUE(s.CheckMoveInput(pid, m)) << AILabels()[type] << " seat " << pid;
            for (std::size_t v = 0; v < s.Nodes.size(); v++) {
                const int sent = std::accumulate(m[v].begin(), m[v].end(), 0);
                // Each owned node must send out exactly its soldiers, counting those that stay,
                // and every other node sends nothing.
                EXPECT_EQ(sent, s.Nodes[v].Owner == pid ? s.Nodes[v].Soldiers : 0)
                    << AILabels()[type] << " seat " << pid << " node " << v;
            }
        }
    }
}

TEST(Strategies, ASinglePlayingSeatStillAnswers) {
    // B's soldiers are all gone: only A plays.
    const state::State s = MakeState(Path(), 2, {City(A, 1), Plain(A, 1), Neutral, Plain(B, 0), City(B, 0, 1)});
    ASSERT_EQ(s.Playing(), (std::vector<int>{A}));
    for (std::size_t type = 0; type < AIBattery().size(); type++) {
        AI player = AIBattery()[type]();
        player.Init(A, 4);
        EXPECT_TRUE(s.CheckMoveInput(A, player.Moves(s))) << AILabels()[type];
        EXPECT_EQ(player.LastFailure, "");
    }
}

TEST(Strategies, AFailedConsistencyCheckKeepsEverySoldierInPlace) {
    const state::State s = MakeState(Path(), 2, {Neutral, City(A, 2), Plain(A, 1), Neutral, City(B, 2)});
    AI player;
    player.Neg = RandomNegotation;
    player.Mov = BeanMoves1(2, LocalSearchStrategy(), EvalBasic(1.0),
                            [](const std::vector<double>&) -> std::vector<double> {
                                // Every call to the normalisation throws, so the move search
                                // cannot value any order.
                                throw ConsistencyError("wrong input");
                            });
    player.Init(A, 1);
    const coreutils::Moves m = player.Moves(s);
    EXPECT_EQ(player.LastFailure, "wrong input");
    // The fallback keeps node 1's 2 soldiers and node 2's 1 soldier in place, written as (from,
    // to, count) triples.
    EXPECT_EQ(m, state::ToMatrix(5, {{1, 1, 2}, {2, 2, 1}}));
    EXPECT_TRUE(s.CheckMoveInput(A, m));
}

TEST(Strategies, UseTheGivenSeatAndKeepTheirOwn) {
    const state::State s = MakeState(Path(), 2, {Neutral, City(A, 2), Plain(A, 1), Neutral, City(B, 2)});
    AI player = AIBattery()[0]();
    player.Init(A, 12);
    // Answers for seat B without changing the seat the player was set up with.
    const coreutils::Moves m = player.MovesForPid(s, B);
    EXPECT_EQ(player.Pid, A);
    EXPECT_TRUE(s.CheckMoveInput(B, m));
    // Node 4, B's city, must send out both of its soldiers.
    EXPECT_EQ(std::accumulate(m[4].begin(), m[4].end(), 0), 2);
}

}  // namespace
}  // namespace zarvok::core2::ai
