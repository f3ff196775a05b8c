/*
 * Tests the move search on Compact moves, where each row holds the soldiers one node sends to each
 * of its positions. LocalSearch tries each soldier in every position of its row and keeps the best
 * score. destroyAndRepair adds randomized rows on top and must never lose score. The measures
 * count their calls or record what they see, so the tests can check how often and on what the
 * search scores.
 */
#include <gtest/gtest.h>

#include <set>

#include "corecommon/move_search.h"
#include "corecommon/normalization.h"
#include "utils/errors.h"

namespace zarvok::corecommon {
namespace {

TEST(LocalSearch, OneSoldierTriesEveryPositionOfItsRow) {
    // One soldier on a node with two neighbours: three placements, then the
    // final score.
    const Compact start{{0, 1, 0}};
    std::vector<Compact> seen;
    // Records every move it scores; only a soldier in position 2 scores 2.
    const Measure measure = [&](const Compact& x) {
        seen.push_back(x);
        return x[0][2] == 1 ? 2.0 : 1.0;
    };
    utils::Rand r(1);
    const Solution s = LocalSearch(r, start, measure);
    // Three placements of the one soldier in position order, then a fourth call that scores the
    // chosen move.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], (Compact{{1, 0, 0}}));
    EXPECT_EQ(seen[1], (Compact{{0, 1, 0}}));
    EXPECT_EQ(seen[2], (Compact{{0, 0, 1}}));
    EXPECT_EQ(s.move, (Compact{{0, 0, 1}}));
    EXPECT_EQ(s.score, 2.0);
}

TEST(LocalSearch, TiesArePickedUniformly) {
    const Compact start{{0, 1, 0}};
    // Positions 0 and 2 tie at 1; across 50 seeds both must be chosen and position 1 never.
    const Measure flat = [](const Compact& x) { return x[0][1] == 1 ? 0.0 : 1.0; };
    std::set<Compact> results;
    for (int seed = 0; seed < 50; seed++) {
        utils::Rand r(seed);
        const Solution s = LocalSearch(r, start, flat);
        EXPECT_EQ(s.score, 1.0);
        results.insert(s.move);
    }
    EXPECT_EQ(results, (std::set<Compact>{{{1, 0, 0}}, {{0, 0, 1}}}));
}

TEST(LocalSearch, NoSoldiersMeansOneMeasure) {
    int calls = 0;
    const Measure m = [&](const Compact&) {
        calls++;
        return 0.5;
    };
    utils::Rand r(1);
    const Compact empty{{0, 0}, {0, 0, 0}};
    const Solution s = LocalSearch(r, empty, m);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(s.move, empty);
    EXPECT_EQ(s.score, 0.5);
    // The generator is still where it started, so an empty move draws no random numbers.
    EXPECT_EQ(r.Int63(), utils::Rand(1).Int63());  // nothing drawn
}

TEST(LocalSearch, ScoreNeverDecreases) {
    // A bumpy measure over two rows: the result is at least the start.
    const Measure m = [](const Compact& x) {
        // Scores run from 0 to 10 and jump between neighbouring moves; the row totals of 4 and 3
        // must survive every move.
        return static_cast<double>((x[0][0] * 7 + x[0][2] * 3 + x[1][1] * 5 + x[1][0]) % 11);
    };
    for (int seed = 0; seed < 30; seed++) {
        utils::Rand r(seed);
        const Compact start{{1, 2, 1}, {3, 0}};
        const Solution s = LocalSearch(r, start, m);
        EXPECT_GE(s.score, m(start));
        EXPECT_EQ(s.move[0][0] + s.move[0][1] + s.move[0][2], 4);
        EXPECT_EQ(s.move[1][0] + s.move[1][1], 3);
    }
}

TEST(DestroyAndRepair, RandomRowsKeepTheirSoldiers) {
    utils::Rand r(4);
    for (int i = 0; i < 20; i++) {
        const CompactRow row = randomizeSingleNode(r, {0, 3, 0});
        EXPECT_EQ(row.size(), 3u);
        EXPECT_EQ(row[0] + row[1] + row[2], 3);
    }
    // An empty row still draws one shuffle of its positions.
    utils::Rand a(9);
    utils::Rand b(9);
    EXPECT_EQ(randomizeSingleNode(a, {0, 0, 0, 0}), (CompactRow{0, 0, 0, 0}));
    utils::Rand& rb = b;
    for (int i = 3; i > 0; i--) rb.Intn(i + 1);
    EXPECT_EQ(a.Int63(), b.Int63());
}

TEST(DestroyAndRepair, NoIterationsAndNoLocalSearchReturnsTheMove) {
    int calls = 0;
    const Measure m = [&](const Compact&) {
        calls++;
        return 0.25;
    };
    utils::Rand r(2);
    const Compact move{{1, 2}, {0, 1, 1}};
    // With local search off and 0 iterations, the measure runs once and the move comes back
    // unchanged.
    const Solution s = destroyAndRepair(r, move, m, false, 0, 0.9);
    EXPECT_EQ(s.move, move);
    EXPECT_EQ(s.score, 0.25);
    EXPECT_EQ(calls, 1);
}

TEST(DestroyAndRepair, ImprovesAndNeverLosesScore) {
    // Each soldier of row 0 on position 1 counts 2 and each soldier of row 1 on position 2 counts
    // 1, so the best is 3 * 2 + 2 = 8.
    const Measure m = [](const Compact& x) { return static_cast<double>(x[0][1] * 2 + x[1][2]); };
    for (int seed = 0; seed < 10; seed++) {
        utils::Rand r(seed);
        const Compact move{{3, 0, 0}, {0, 2, 0}};
        const Solution s = destroyAndRepair(r, move, m, true, 10, 0.9);
        EXPECT_EQ(s.score, 8.0);  // every soldier where it counts most
        EXPECT_EQ(s.move, (Compact{{0, 3, 0}, {0, 0, 2}}));
    }
}

TEST(DestroyAndRepair, AnImpureMeasureIsCaught) {
    int calls = 0;
    // Each call adds 0.001 times the number of earlier calls, so the same move never scores the
    // same twice; destroyAndRepair is expected to throw a ProgrammingError.
    const Measure drifting = [&](const Compact& x) { return static_cast<double>(x[0][1]) + 0.001 * calls++; };
    utils::Rand r(1);
    try {
        destroyAndRepair(r, Compact{{2, 0}}, drifting, false, 10, 1.0);
        ADD_FAILURE() << "no check fired";
    } catch (const ProgrammingError& e) {
        EXPECT_STREQ(e.what(), "WTF2");
    }
}

}  // namespace
}  // namespace zarvok::corecommon
