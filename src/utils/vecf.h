#pragma once

#include <utility>

namespace zarvok::utils {

// A point or a direction in map units; Y grows downwards, as on screen.
struct VecF {
    double X = 0;
    double Y = 0;

    std::pair<double, double> XY() const { return {X, Y}; }
    VecF Plus(VecF v2) const { return {X + v2.X, Y + v2.Y}; }
    VecF Minus(VecF v2) const { return {X - v2.X, Y - v2.Y}; }
    VecF Mult(double num) const { return {X * num, Y * num}; }
    VecF Div(double num) const { return {X / num, Y / num}; }
    VecF Floor() const;
    // Halves round away from zero.
    VecF Round() const;
    bool Equals(VecF v2, double err) const;
    // 0 when equal within err, else -1 / 1 ordering by X, then by Y.
    int Compare(VecF v2, double err) const;
    // Divides by the larger absolute component (maximum norm, not Euclidean).
    VecF Normalise() const;
    // Inside the axis-aligned box of the corners b1 and b2 (either order),
    // widened by err on every side.
    bool IsIn(VecF b1, VecF b2, double err) const;
    bool IsIn2(double x1, double y1, double x2, double y2, double err) const;
    VecF PerpendicularVec() const { return {-Y, X}; }
    double GetDistanceNS(VecF v2) const;
    double GetDistance(VecF v2) const;
    VecF Clamp(double lt, double rb) const;

    bool operator==(const VecF&) const = default;
};

bool FloatEquals(double f1, double f2, double err);
// Direction of b seen from a, in [0, 2*pi), growing clockwise on screen.
double GetAngle(VecF a, VecF b);
VecF PolarToCartesian(VecF origin, double r, double angle);

int Min(int a, int b);
int Max(int a, int b);
bool IsInInt(int num, int b1, int b2);
// num within [min(b1, b2) - err, max(b1, b2) + err].
bool IsIn(double num, double bound1, double bound2, double err);
double ClampF(double val, double min, double max);

}  // namespace zarvok::utils
