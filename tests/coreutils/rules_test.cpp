/*
 * Tests the rule helpers. It covers the soldier limit reached at each territory size, scoring of
 * results and merging of per-player move matrices. The random multisets and tuples are checked for
 * their values and for exactly how many draws they take from the generator. MaxMinDistance, which
 * picks start nodes, is compared against a brute-force enumeration written in the file, on random
 * distance matrices. Whether its pairwise-distance products wrap past 2^64 or not, the two must
 * pick the same nodes. Last come the distribution of minimum distances among random node tuples
 * and the threshold and table built from it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <limits>
#include <map>
#include <vector>

#include "coreutils/rules.h"
#include "graphgen/graphgen.h"
#include "utils/errors.h"
#include "utils/numeric.h"
#include "utils/random.h"

namespace zarvok::coreutils {
namespace {

TEST(SoldierTable, LimitRisesAt1_3_6_10ThenEvery5) {
    // Each row holds territory t, the expected limit and the territory still needed for one more
    // soldier. At t = 3 the limit is 2 and 3 more reach 6. From 10 it rises every 5, so 120 gives
    // 26, and 124 needs 1 more to reach 125.
    const std::vector<std::array<int, 3>> table{{0, 0, 1},  {1, 1, 2},  {2, 1, 1},  {3, 2, 3},  {5, 2, 1},  {6, 3, 4},
                                                {9, 3, 1},  {10, 4, 5}, {14, 4, 1}, {15, 5, 5}, {20, 6, 5}, {124, 26, 1}};
    for (const auto& [t, limit, needed] : table) {
        EXPECT_EQ(MaxSoldiers(t).maxSoldiers, limit) << t;
        EXPECT_EQ(MaxSoldiers(t).territoryUntilNextSoldier, needed) << t;
    }
}

TEST(Scoring, WinTakesAllOtherwiseDrawsShare) {
    using R = Result;
    // With no Win, the draws split 1 equally and losses score 0. With a Win, only the first Win
    // scores 1, even over a second Win. All losses score all zeros.
    EXPECT_EQ(ResultsToFloat({R::Lost, R::Draw, R::Draw}), (std::vector<double>{0, 0.5, 0.5}));
    EXPECT_EQ(ResultsToFloat({R::Draw, R::Win, R::Win}), (std::vector<double>{0, 1, 0}));
    EXPECT_EQ(ResultsToFloat({R::Lost, R::Lost}), (std::vector<double>{0, 0}));
}

TEST(Merging, ConcatMatrixCopiesEveryNonZeroEntry) {
    Moves a(3, std::vector<int>(3, 0));
    Moves b = a;
    a[0][1] = 2;
    b[2][2] = 1;
    b[0][0] = 4;
    Moves want(3, std::vector<int>(3, 0));
    want[0][1] = 2;
    want[2][2] = 1;
    want[0][0] = 4;
    // Every nonzero cell of each player's matrix appears in the merged matrix. An empty map gives
    // an empty matrix.
    EXPECT_EQ(ConcatMatrix({{0, a}, {1, b}}), want);
    EXPECT_TRUE(ConcatMatrix({}).empty());
}

TEST(Combinations, SmallCases) {
    for (int seed = 0; seed < 50; seed++) {
        utils::Rand r(seed);
        auto one = CombinationWithRepetetion(r, 5, 1);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_TRUE(one[0] >= 0 && one[0] < 5);
        // With n = 1 the only value is 0, so k = 4 gives four zeros.
        EXPECT_EQ(CombinationWithRepetetion(r, 1, 4), (std::vector<int>{0, 0, 0, 0}));
        auto c = CombinationWithRepetetion(r, 4, 6);
        ASSERT_EQ(c.size(), 6u);
        // The multiset comes back sorted ascending, with every value in [0, n).
        EXPECT_TRUE(std::is_sorted(c.begin(), c.end()));
        EXPECT_TRUE(c.front() >= 0 && c.back() < 4);
    }
}

TEST(Combinations, DrawsExactlyOneListShuffle) {
    // k >= 1: n + k - 1 entries; k = 0: the n values alone.
    struct Case {
        int n, k, entries;
    };
    // Each case holds n, k and the length of the single shuffle the call must draw. For 5 and 3
    // that is 5 + 3 - 1 = 7. For k = 0 it is n = 6, and the result is then empty.
    for (const auto& c : {Case{5, 3, 7}, Case{1, 1, 1}, Case{6, 0, 6}, Case{3, 1, 3}}) {
        utils::Rand a(11);
        utils::Rand b(11);
        auto got = CombinationWithRepetetion(a, c.n, c.k);
        EXPECT_EQ(got.size(), static_cast<std::size_t>(c.k));
        std::vector<int> dummy(static_cast<std::size_t>(c.entries));
        utils::Shuffle(b, dummy);
        // The two generators stand at the same point only if the call drew exactly as much as one
        // shuffle of `entries` values.
        EXPECT_EQ(a.Int63(), b.Int63()) << c.n << " " << c.k;
    }
}

TEST(Combinations, EveryMultisetIsReachable) {
    // n = 3, k = 2 has 6 multisets; a few hundred draws meet all of them.
    std::set<std::vector<int>> seen;
    utils::Rand r(3);
    for (int i = 0; i < 300; i++) {
        seen.insert(CombinationWithRepetetion(r, 3, 2));
    }
    // Size-2 multisets from {0,1,2}: {0,0}, {0,1}, {0,2}, {1,1}, {1,2}, {2,2}.
    EXPECT_EQ(seen.size(), 6u);
    utils::Rand r2(3);
    // The variant that picks from given values returns the only value 'a' twice.
    EXPECT_EQ(CombinationWithRepetetion2(r2, std::vector<char>{'a'}, 2), (std::vector<char>{'a', 'a'}));
}

TEST(RandomTuples, DrawsIntnInListOrder) {
    utils::Rand a(4);
    utils::Rand b(4);
    // Three values, each one Intn(10) draw in list order, so a twin generator with the same seed
    // reproduces them one by one.
    auto t = RandomTuple(a, 3, 10);
    for (int v : t) {
        EXPECT_EQ(v, b.Intn(10));
    }
}

// The definition, enumerated blindly: every combination, first best kept.
std::map<int, int> exhaustiveMaxMin(const std::map<int, std::vector<int>>& choices, const DistanceMatrix& dist) {
    std::vector<int> pids;
    std::vector<std::vector<int>> lists;
    for (const auto& [p, l] : choices) {
        pids.push_back(p);
        lists.push_back(l);
    }
    const int n = static_cast<int>(pids.size());
    int64_t bestMin = -1;
    uint64_t bestProd = 0;
    std::vector<int> best;
    // Counts through all n^n tuples of base-n digits; digit i picks an entry of player i's list.
    // Each list therefore needs at least n entries, which the random tests give it.
    for (int64_t counter = 0; counter < utils::PowInts(n, n); counter++) {
        auto digits = utils::IndexToTuple(counter, n, n);
        std::vector<int> c(n);
        for (int i = 0; i < n; i++) c[i] = lists[i][digits[i]];
        // The smallest pairwise distance among the chosen nodes. It starts at the int maximum, so
        // a single player keeps that value.
        int64_t mind = std::numeric_limits<int>::max();
        for (int i = 0; i < n; i++)
            for (int j = i + 1; j < n; j++) mind = std::min<int64_t>(mind, dist[c[i]][c[j]]);
        // A smaller minimum is dropped at once. An equal minimum goes on to be compared by
        // product.
        if (mind < bestMin) continue;
        uint64_t prod = 1;
        for (int i = 0; i < n; i++)
            for (int j = i + 1; j < n; j++) prod *= static_cast<uint64_t>(dist[c[i]][c[j]]);
        // bestMin starts at -1, so the first tuple is always kept. Strict comparisons keep the
        // first tuple on a full tie.
        if (mind > bestMin || prod > bestProd) {
            bestMin = mind;
            bestProd = prod;
            best = c;
        }
    }
    std::map<int, int> out;
    for (int i = 0; i < n; i++) out[pids[i]] = best[i];
    return out;
}

TEST(StartNodes, SharedNodeLosesToDistinctPairsAndTiesKeepTheFirst) {
    // Path 0-1-2-3: distances |i - j|.
    DistanceMatrix d(4, std::vector<int>(4));
    // Distances along the path 0-1-2-3: d[i][j] = |i - j|.
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) d[i][j] = std::abs(i - j);
    utils::Rand r(0);
    // Both propose node 1; the pair (1, 3) is the farthest distinct pair.
    EXPECT_EQ(MaxMinDistance(r, {{0, {1, 2}}, {1, {3, 1}}}, d), (std::map<int, int>{{0, 1}, {1, 3}}));
    // (0,2) and (2,0)... equal pairs: the first enumerated (player 0 varies fastest) wins.
    EXPECT_EQ(MaxMinDistance(r, {{0, {0, 2}}, {1, {2, 0}}}, d), (std::map<int, int>{{0, 0}, {1, 2}}));
    // Player ids after a kill: the i-th sorted id gets the i-th choice.
    EXPECT_EQ(MaxMinDistance(r, {{2, {0, 1}}, {5, {0, 3}}}, d), (std::map<int, int>{{2, 0}, {5, 3}}));
    // One player has no pairs and gets its only choice. No players gives an empty map.
    EXPECT_EQ(MaxMinDistance(r, {{4, {2}}}, d), (std::map<int, int>{{4, 2}}));
    EXPECT_TRUE(MaxMinDistance(r, {}, d).empty());
    // The generator is still at its seed state: MaxMinDistance drew nothing in all five calls.
    EXPECT_EQ(r.Int63(), utils::Rand(0).Int63());  // never drawn from
}

TEST(StartNodes, SearchAgreesWithTheExhaustiveDefinition) {
    utils::Rand r(2024);
    for (int round = 0; round < 300; round++) {
        const int nodes = 4 + static_cast<int>(r.Intn(12));
        // Every third round uses distances of at least 1000, spaced by 100000, so products over
        // many pairs exceed 2^64.
        const bool huge = round % 3 == 0;  // products that wrap around 2^64
        DistanceMatrix d(nodes, std::vector<int>(nodes, 0));
        for (int i = 0; i < nodes; i++)
            for (int j = i + 1; j < nodes; j++)
                d[i][j] = d[j][i] = huge ? 1000 + static_cast<int>(r.Intn(5)) * 100000 : 1 + static_cast<int>(r.Intn(4));
        // 2 to 5 players, or up to 6 after round 200. Each list has as many entries as there are
        // players, as the exhaustive digits require.
        const int players = 2 + static_cast<int>(r.Intn(round < 200 ? 4 : 5));
        std::map<int, std::vector<int>> choices;
        // Player ids start at 0 or 1 and grow by 1 or 2, leaving gaps such as those after a kill.
        int pid = static_cast<int>(r.Intn(2));
        for (int p = 0; p < players; p++) {
            std::vector<int> list;
            for (int k = 0; k < players; k++) list.push_back(static_cast<int>(r.Intn(nodes)));
            choices[pid] = list;
            pid += 1 + static_cast<int>(r.Intn(2));
        }
        utils::Rand unused(0);
        ASSERT_EQ(MaxMinDistance(unused, choices, d), exhaustiveMaxMin(choices, d)) << "round " << round;
    }
}

TEST(StartNodes, SearchAgreesWithTheDefinitionWhenManyCandidatesTie) {
    // Lists drawn from a small pool of nodes: many candidates share the best
    // minimum, and the products (wrapping or not) decide.
    utils::Rand r(77);
    for (int round = 0; round < 60; round++) {
        const int nodes = 12;
        DistanceMatrix d(nodes, std::vector<int>(nodes, 0));
        // Odd rounds draw distances 1..3, so ties in the minimum are common. Even rounds draw
        // 1..40, where 21 pairs can give a product past 2^64.
        const int spread = round % 2 ? 3 : 40;  // 40^21 wraps around 2^64
        for (int i = 0; i < nodes; i++)
            for (int j = i + 1; j < nodes; j++) d[i][j] = d[j][i] = 1 + static_cast<int>(r.Intn(spread));
        // The first four rounds use 7 players (21 pairs). Later rounds use 3 to 6.
        const int players = round < 4 ? 7 : 3 + static_cast<int>(r.Intn(4));
        // Each player's list is the first `players` entries of a shuffled pool of 0..pool-1, so
        // lists overlap heavily.
        const int pool = players + static_cast<int>(r.Intn(3));
        std::map<int, std::vector<int>> choices;
        for (int p = 0; p < players; p++) {
            std::vector<int> list;
            for (int k = 0; k < pool; k++) list.push_back(k);
            utils::Shuffle(r, list);
            list.resize(static_cast<std::size_t>(players));
            choices[p] = list;
        }
        utils::Rand unused(0);
        ASSERT_EQ(MaxMinDistance(unused, choices, d), exhaustiveMaxMin(choices, d)) << "round " << round;
    }
}

TEST(StartDistances, TailSumsPerPlayerCount) {
    // Two nodes at distance 3: any tuple meets the minimum 0 or 3.
    DistanceMatrix d{{0, 3}, {3, 0}};
    utils::Rand r(1);
    // Results for player counts up to 3, from 10 sampled tuples each. Index p holds the tail-count
    // list for p players.
    auto dd = DistanceDistributionFunctionOfRandomTuples(r, d, 3, 10);
    ASSERT_EQ(dd.size(), 4u);
    // Player counts 0 and 1 have no pairs and so no entries.
    EXPECT_TRUE(dd[0].empty() && dd[1].empty());
    // Every pair adds one count: p = 2 has two pairs per sample, p = 3 one.
    EXPECT_EQ(dd[2][0], 20);
    EXPECT_EQ(dd[3][0], 10);
    for (int p = 2; p <= 3; p++) {
        // Tail counts never grow with d, since a minimum >= d is also >= d - 1.
        for (std::size_t k = 1; k < dd[p].size(); k++) EXPECT_LE(dd[p][k], dd[p][k - 1]);
    }
    utils::Rand draws(1);
    // 3 × 10 = 30 draws of Intn(2): the calls took exactly that many from r.
    for (int i = 0; i < 30; i++) draws.Intn(2);
    EXPECT_EQ(r.Int63(), draws.Int63());  // maxPlayers x steps draws

    // Entry d counts minima >= d; threshold picks the largest d >= 3 above it.
    const DistanceDistribution dist{{}, {}, {100, 90, 50, 20, 6, 5}, {100, 10, 2, 1}};
    // 5% of the first count, 100, is 5. For p = 2 the last count above 5 is 6 at d = 4. For p = 3
    // it is 10 at d = 1. Player counts 0 and 1 get 0.
    EXPECT_EQ(GetMinDistanceBetweenPlayerNodeChoices(0.05, dist), (std::vector<int>{0, 0, 4, 1}));
}

TEST(StartDistances, TableOfANewStateHasOneEntryPerPlayerCount) {
    const auto map = graphgen::GenerateGenerate(1, 1);
    // A table for up to 2 players: counts 0 and 1 get 0, count 2 gets at least 1. A second call on
    // the same distances must give the same table.
    const auto table = StartDistanceTable(map.MinimalPathDistance, 2);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[1], 0);
    EXPECT_GE(table[2], 1);
    EXPECT_EQ(table, StartDistanceTable(map.MinimalPathDistance, 2));
}

}  // namespace
}  // namespace zarvok::coreutils
