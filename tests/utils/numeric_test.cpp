/*
 * Tests for the numeric helpers: integer powers, index-to-digit tuples, power iteration and its
 * input checks, the widest empty angle, slice minima and maxima, and the Rand-based shuffling and
 * float drawing, which are checked draw for draw against a second generator with the same seed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "utils/errors.h"
#include "utils/gomath.h"
#include "utils/numeric.h"
#include "utils/rand.h"
#include "utils/random.h"

namespace zarvok::utils {
namespace {

TEST(Numeric, PowIntsAndIndexToTuple) {
    EXPECT_EQ(PowInts(3, 0), 1);
    // 8^8 = 16777216.
    EXPECT_EQ(PowInts(8, 8), 16777216);
    // 11 is read in base 3, lowest digit first: 11 = 2 + 0·3 + 1·9, giving {2, 0, 1}.
    EXPECT_EQ(IndexToTuple(11, 3, 3), (std::vector<int>{2, 0, 1}));
    // Zero is padded to the requested length of 2 digits.
    EXPECT_EQ(IndexToTuple(0, 2, 5), (std::vector<int>{0, 0}));
}

TEST(Numeric, PowerIterationFindsTheDominantEigenvector) {
    // For diag(2, 1) the dominant eigenvalue 2 lies along the first axis.
    auto v = PowerIteration({{2, 0}, {0, 1}});
    EXPECT_NEAR(v[0], 1, 1e-6);
    EXPECT_NEAR(v[1], 0, 1e-6);
    // A star with three leaves, plus the identity so that the bipartite
    // graph's +-sqrt(3) pair does not oscillate: centre sqrt(3) times a leaf.
    auto s = PowerIteration({{1, 1, 1, 1}, {1, 1, 0, 0}, {1, 0, 1, 0}, {1, 0, 0, 1}});
    EXPECT_NEAR(s[0] / s[1], std::sqrt(3.0), 1e-5);
    // The result has unit length: the centre squared plus three equal leaves squared sum to 1.
    EXPECT_NEAR(s[0] * s[0] + 3 * s[1] * s[1], 1, 1e-12);
}

TEST(Numeric, PowerIterationSkipsZerosWithoutChangingBits) {
    // The sparse row sums must equal the full dense sums bit for bit.
    Rand r(7);
    const int n = 30;
    auto m = NewSquereMatrixF(n);
    for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++) {
            // About a quarter of the entries are non-zero, and the pattern is fixed by seed 7.
            if (r.Intn(4) == 0) {
                m[i][j] = r.Float64();
            }
        }
    }
    auto got = PowerIteration(m);
    // Dense reference written out in full.
    std::vector<double> v(n, 1.0);
    double len = std::sqrt(static_cast<double>(n));
    for (double& x : v) x /= len;
    std::vector<double> want;
    for (int iter = 0; iter < 1000; iter++) {
        std::vector<double> w(n);
        for (int i = 0; i < n; i++) {
            double sum = 0;
            // Every product, zeros included, is added in index order; the tested version must
            // reach these same bits while skipping zero entries.
            for (int l = 0; l < n; l++) sum += m[i][l] * v[l];
            w[i] = sum;
        }
        double s = 0;
        for (double x : w) s += x * x;
        s = std::sqrt(s);
        for (double& x : w) x /= s;
        double d = 0;
        for (int i = 0; i < n; i++) d += (w[i] - v[i]) * (w[i] - v[i]);
        v = w;
        // The loop stops once a step moves the vector by less than 1e-6, or after 1000 iterations.
        if (std::sqrt(d) < 1e-6) break;
    }
    // The comparison is exact, not approximate.
    EXPECT_EQ(got, v);
}

TEST(Numeric, PowerIterationRefusesMalformedMatrices) {
    EXPECT_THROW(
        {
            try {
                // The second row is shorter than the first; the exception is rethrown so
                // EXPECT_THROW also sees it.
                PowerIteration({{1, 2}, {3}});
            } catch (const ProgrammingError& e) {
                EXPECT_STREQ(e.what(), "in matrix is not squere");
                throw;
            }
        },
        ProgrammingError);
    EXPECT_THROW(PowerIteration({}), ProgrammingError);
}

TEST(Numeric, MaxEmptyAngleInCircle) {
    std::vector<double> one{0};
    // One angle leaves a single gap of 2π, whose middle, at π, is returned.
    EXPECT_DOUBLE_EQ(MaxEmptyAngleInCircle(one), gomath::Pi);
    std::vector<double> two{gomath::Pi / 2, 0};
    // After sorting to {0, π/2} the wrapping gap from π/2 round to 2π is widest at 3π/2; its
    // middle is π/2 + 3π/4 = 5π/4.
    EXPECT_DOUBLE_EQ(MaxEmptyAngleInCircle(two), 5 * gomath::Pi / 4);
    EXPECT_EQ(two, (std::vector<double>{0, gomath::Pi / 2}));  // sorted in place, not extended
    std::vector<double> equal{0, gomath::Pi};  // equal gaps: the first wins
    EXPECT_DOUBLE_EQ(MaxEmptyAngleInCircle(equal), gomath::Pi / 2);
}

TEST(Numeric, SliceMinAndAllMaxes) {
    // SliceMin returns the value and the index of its first occurrence, 1 rather than 3.
    EXPECT_EQ(SliceMin({3, 1, 2, 1}), (std::pair<double, int>{1, 1}));
    EXPECT_EQ(SliceAllMaxes({1, 5, 2, 5, 5}), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(SliceAllMaxes({7}), (std::vector<int>{0}));
    EXPECT_THROW(SliceMin({}), ProgrammingError);
    EXPECT_THROW(SliceAllMaxes({}), ProgrammingError);
}

TEST(Random, ListShuffleDrawsIntnFromTheTopDown) {
    std::vector<int> list{0, 1, 2};
    Rand a(99);
    Shuffle(a, list);
    Rand b(99);
    std::vector<int> want{0, 1, 2};
    // The shuffle draws Intn(3) for position 2, then Intn(2) for position 1, and makes no draw for
    // position 0.
    const auto j2 = b.Intn(3);
    std::swap(want[2], want[j2]);
    const auto j1 = b.Intn(2);
    std::swap(want[1], want[j1]);
    EXPECT_EQ(list, want);
    EXPECT_EQ(a.Int63(), b.Int63());  // exactly two draws were made

    std::vector<int> single{5};
    Rand c(1);
    Shuffle(c, single);
    EXPECT_EQ(c.Int63(), Rand(1).Int63());  // nothing drawn for one entry
}

TEST(Random, RandomFloatAndNextSeed) {
    Rand r(5);
    Rand ref(5);
    // The range 2..4 is filled as 2 + (4 - 2) · Float64().
    EXPECT_EQ(RandomFloat(r, 2, 4), 2 + 2 * ref.Float64());
    EXPECT_THROW(RandomFloat(r, 1, 1), ProgrammingError);
    // NextSeed gives the first Int63 of a generator seeded with its argument.
    EXPECT_EQ(NextSeed(12345), Rand(12345).Int63());
    // RandomFloat2 takes no generator, so only the range of its result is checked.
    const double g = RandomFloat2(3, 4);
    EXPECT_TRUE(g >= 3 && g < 4);
}

}  // namespace
}  // namespace zarvok::utils
