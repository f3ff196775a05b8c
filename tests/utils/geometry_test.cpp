/*
 * Tests for VecF arithmetic, comparison and box tests, the scalar helpers, GetAngle and
 * PolarToCartesian, and Line distances, crossings, sides and rasterising, each with small worked
 * inputs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "utils/gomath.h"
#include "utils/line.h"
#include "utils/vecf.h"

namespace zarvok::utils {
namespace {

constexpr double kPi = gomath::Pi;

TEST(VecF, NormaliseDividesByTheLargerComponent) {
    // {3, -6} is divided by 6, the larger absolute component, giving {0.5, -1}.
    EXPECT_EQ((VecF{3, -6}.Normalise()), (VecF{0.5, -1}));
    EXPECT_EQ((VecF{-4, 2}.Normalise()), (VecF{-1, 0.5}));
    const VecF zero = VecF{0, 0}.Normalise();
    // The zero vector divides 0 by 0, so both components are NaN.
    EXPECT_TRUE(std::isnan(zero.X) && std::isnan(zero.Y));
}

TEST(VecF, CompareOrdersByXThenYOutsideTheTolerance) {
    struct Case {
        VecF a, b;
        double err;
        int want;
    };
    // X decides first even when Y disagrees ({1,5} before {2,0}); Y decides only on equal X;
    // {2,0.05} and {2,0} differ by less than 0.1 and compare equal.
    const Case cases[] = {
        {{1, 5}, {2, 0}, 0, -1},
        {{2, 1}, {2, 0}, 0, 1},
        {{2, 0.05}, {2, 0}, 0.1, 0},
        {{2, -1}, {2, 0}, 0, -1},
        {{3, 3}, {3, 3}, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.Compare(c.b, c.err), c.want) << c.a.X << "," << c.a.Y;
    }
}

TEST(VecF, RoundTakesHalvesAwayFromZeroAndFloorGoesDown) {
    EXPECT_EQ((VecF{2.5, -2.5}.Round()), (VecF{3, -3}));
    EXPECT_EQ((VecF{1.49, -0.4}.Round()), (VecF{1, -0.0}));
    // Floor goes toward minus infinity, so -0.1 becomes -1.
    EXPECT_EQ((VecF{1.9, -0.1}.Floor()), (VecF{1, -1}));
}

TEST(VecF, BoxTestsAcceptCornersInEitherOrderWithTolerance) {
    const VecF p{1, 1};
    // Corners may be given in either order, and a point on a corner counts as inside.
    EXPECT_TRUE(p.IsIn({2, 2}, {0, 0}, 0));
    EXPECT_TRUE(p.IsIn({0, 0}, {1, 1}, 0));
    EXPECT_FALSE(p.IsIn({0, 0}, {0.9, 2}, 0));
    // x = 1 lies 0.1 beyond 0.9; the tiny extra margin keeps the boundary case from depending on
    // rounding.
    EXPECT_TRUE(p.IsIn({0, 0}, {0.9, 2}, 0.1 + 1e-12));
    EXPECT_TRUE(p.IsIn2(2, 0, 0, 2, 0));
    // 5 sits on an end of the range 5..7 and counts as inside; 4.9 is outside.
    EXPECT_TRUE(IsIn(5, 7, 5, 0));
    EXPECT_FALSE(IsIn(4.9, 7, 5, 0));
    EXPECT_TRUE(IsInInt(3, 3, 4));
    EXPECT_FALSE(IsInInt(5, 3, 4));
}

TEST(VecF, SmallOperations) {
    const VecF a{1, 2};
    EXPECT_EQ(a.Plus({3, 4}), (VecF{4, 6}));
    EXPECT_EQ(a.Minus({3, 4}), (VecF{-2, -2}));
    EXPECT_EQ(a.Mult(2), (VecF{2, 4}));
    EXPECT_EQ(a.Div(2), (VecF{0.5, 1}));
    // {1, 2} turns a quarter to {-2, 1}: the components swap and the new X is negated.
    EXPECT_EQ(a.PerpendicularVec(), (VecF{-2, 1}));
    // Differences are 3 and 4: the squared distance is 25 and the distance is 5.
    EXPECT_EQ(a.GetDistanceNS({4, 6}), 25);
    EXPECT_EQ(a.GetDistance({4, 6}), 5);
    EXPECT_EQ((VecF{-3, 9}.Clamp(0, 5)), (VecF{0, 5}));
    EXPECT_TRUE(a.Equals({1.05, 1.95}, 0.1));
    EXPECT_FALSE(FloatEquals(1, 1.2, 0.1));
    EXPECT_EQ(Min(3, -1), -1);
    EXPECT_EQ(Max(3, -1), 3);
}

TEST(GetAngle, GrowsClockwiseOnScreenFromTheXAxis) {
    const VecF o{0, 0};
    // {0, -1} gives 3π/2 rather than -π/2, so angles run from 0 up to just below 2π.
    EXPECT_EQ(GetAngle(o, {1, 0}), 0);
    EXPECT_DOUBLE_EQ(GetAngle(o, {0, 1}), kPi / 2);
    EXPECT_DOUBLE_EQ(GetAngle(o, {-1, 0}), kPi);
    EXPECT_DOUBLE_EQ(GetAngle(o, {0, -1}), 3 * kPi / 2);
    // From {1, 1} at radius 2 and angle π/2 the point is {1, 3}; cos(π/2) is not exactly zero, so
    // X is checked only as near 1.
    const VecF p = PolarToCartesian({1, 1}, 2, kPi / 2);
    EXPECT_NEAR(p.X, 1, 1e-15);
    EXPECT_EQ(p.Y, 3);
}

TEST(Line, PointDistMeasuresToTheNearerEndOutsideTheSegment) {
    const Line l{{0, 0}, {10, 0}};
    // (5,5) projects inside the segment at distance 5; (-3,4) lies 3,4 from the start and (13,-4)
    // lies 3,-4 from the end, so both are 5 away.
    EXPECT_DOUBLE_EQ(l.PointDist({5, 5}), 5);
    EXPECT_DOUBLE_EQ(l.PointDist({-3, 4}), 5);
    EXPECT_DOUBLE_EQ(l.PointDist({13, -4}), 5);
    EXPECT_NEAR(l.PointDist({10, 3}), 3, 1e-12);
    EXPECT_DOUBLE_EQ(l.Len(), 10);
    EXPECT_EQ(l.GetVec(), (VecF{10, 0}));
}

TEST(Line, IntersectLine) {
    const Line a{{0, 0}, {4, 4}};
    auto p = a.IntersectLine(Line{{0, 4}, {4, 0}});
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->Equals({2, 2}, 1e-12));
    // Crossing outside the second segment.
    EXPECT_FALSE(a.IntersectLine(Line{{0, 4}, {1, 3}}));
    // Same direction: absent even when collinear and overlapping.
    EXPECT_FALSE(a.IntersectLine(Line{{1, 1}, {5, 5}}));
    // Opposite directions divide by zero and give no point.
    EXPECT_FALSE(a.IntersectLine(Line{{5, 6}, {1, 2}}));
    // Touching at a shared end counts as a crossing point.
    EXPECT_TRUE(a.IntersectLine(Line{{4, 4}, {6, 0}}));
}

TEST(Line, SidesAndCommonPoints) {
    const Line l{{0, 0}, {2, 0}};
    EXPECT_TRUE(l.OnLeft({1, 1}));
    EXPECT_TRUE(l.OnRight({1, -1}));
    // A point on the line's extension is on neither side.
    EXPECT_FALSE(l.OnLeft({5, 0}));
    EXPECT_FALSE(l.OnRight({5, 0}));
    // The ends (2,0) and (2,0.001) are within 0.01 of each other; (2,0.1) is not.
    EXPECT_TRUE(l.CommonPoint(Line{{7, 7}, {2, 0.001}}, 0.01));
    EXPECT_FALSE(l.CommonPoint(Line{{7, 7}, {2, 0.1}}, 0.01));
}

TEST(Line, VectorizeWalksFromTheSmallerEndAndRepeatsTheStop) {
    std::vector<std::pair<double, double>> got;
    const auto record = [&](double x, double y, double v) {
        EXPECT_EQ(v, 1.0);
        got.emplace_back(x, y);
    };
    // The walk starts at (0,0) and Y advances by one per step while X follows half the slope; the
    // last point (2,4) is reported twice.
    Line{{2.2, 4.4}, {0, 0}}.Vectorize(record);
    const std::vector<std::pair<double, double>> want{{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}, {2, 4}};
    EXPECT_EQ(got, want);

    got.clear();
    Line{{2, 2}, {2, 2}}.Vectorize(record);  // a single pixel does not loop
    EXPECT_EQ(got, (std::vector<std::pair<double, double>>{{2, 2}, {2, 2}}));
}

}  // namespace
}  // namespace zarvok::utils
