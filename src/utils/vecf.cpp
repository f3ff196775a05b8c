/*
 * Out-of-line VecF members and free helpers for comparing, bounding and converting points; the
 * tolerant checks share FloatEquals and IsIn, and angles go through gomath.
 */
#include "utils/vecf.h"

#include <cmath>

#include "utils/gomath.h"

namespace zarvok::utils {

VecF VecF::Floor() const { return {std::floor(X), std::floor(Y)}; }

VecF VecF::Round() const { return {std::round(X), std::round(Y)}; }

bool VecF::Equals(VecF v2, double err) const { return FloatEquals(X, v2.X, err) && FloatEquals(Y, v2.Y, err); }

// Y decides only when the X values differ by more than err overall yet are exactly equal; e.g. (1,
// 5) against (1, 2) with err 0.1 gives 1.
int VecF::Compare(VecF v2, double err) const {
    if (Equals(v2, err)) {
        return 0;
    }
    if (X < v2.X) {
        return -1;
    }
    if (X > v2.X) {
        return 1;
    }
    return Y < v2.Y ? -1 : 1;
}

VecF VecF::Normalise() const {
    // Divides by max(|X|, |Y|): (3, -4) becomes (0.75, -1).
    double m = std::fabs(X) > std::fabs(Y) ? std::fabs(X) : std::fabs(Y);
    return Div(m);
}

bool VecF::IsIn(VecF b1, VecF b2, double err) const {
    return utils::IsIn(X, b1.X, b2.X, err) && utils::IsIn(Y, b1.Y, b2.Y, err);
}

bool VecF::IsIn2(double x1, double y1, double x2, double y2, double err) const {
    return IsIn(VecF{x1, y1}, VecF{x2, y2}, err);
}

// Squared distance without the root: (0, 0) to (3, 4) gives 25, and GetDistance turns that into 5.
double VecF::GetDistanceNS(VecF v2) const {
    double dx = X - v2.X;
    double dy = Y - v2.Y;
    return dx * dx + dy * dy;
}

double VecF::GetDistance(VecF v2) const { return std::sqrt(GetDistanceNS(v2)); }

VecF VecF::Clamp(double lt, double rb) const { return {ClampF(X, lt, rb), ClampF(Y, lt, rb)}; }

bool FloatEquals(double f1, double f2, double err) { return std::fabs(f1 - f2) <= err; }

double GetAngle(VecF a, VecF b) {
    // acos of the x part of the unit direction lies in [0, pi]; when b is above a on screen
    // (smaller Y) it is mirrored to 2*pi - theta. E.g. a = (0, 0), b = (0, -1): theta = pi/2,
    // result 3*pi/2.
    double theta = gomath::Acos((b.X - a.X) / a.GetDistance(b));
    if (a.Y <= b.Y) {
        return theta;
    }
    return 2 * gomath::Pi - theta;
}

VecF PolarToCartesian(VecF origin, double r, double angle) {
    return origin.Plus(VecF{r * gomath::Cos(angle), r * gomath::Sin(angle)});
}

int Min(int a, int b) { return a < b ? a : b; }

int Max(int a, int b) { return a > b ? a : b; }

bool IsInInt(int num, int b1, int b2) { return b1 <= num && num <= b2; }

bool IsIn(double num, double bound1, double bound2, double err) {
    if (bound1 > bound2) {
        return bound2 - err <= num && num <= bound1 + err;
    }
    return bound1 - err <= num && num <= bound2 + err;
}

double ClampF(double val, double min, double max) {
    if (val < min) {
        return min;
    }
    if (val > max) {
        return max;
    }
    return val;
}

}  // namespace zarvok::utils
