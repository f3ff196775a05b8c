/*
 * Segment geometry on VecF points. PointDist uses gomath::Acos, so its angle tests round as the
 * other participants' do.
 */
#include "utils/line.h"

#include <cmath>

#include "utils/gomath.h"

namespace zarvok::utils {

double Line::PointDist(VecF p) const {
    const double dA = p.GetDistance(A);
    const double dB = p.GetDistance(B);
    const double L = Len();
    const double halfPi = gomath::Pi / 2;
    // This is the law of cosines for the angle at A. Above 90° the foot of the perpendicular falls
    // before A, so A is the nearest point.
    if (gomath::Acos((dA * dA + L * L - dB * dB) / (2 * dA * L)) > halfPi) {
        return dA;
    }
    if (gomath::Acos((L * L + dB * dB - dA * dA) / (2 * dB * L)) > halfPi) {
        return dB;
    }
    // Height over AB by Heron's formula.
    const double s = (dA + dB + L) / 2;
    // Example: A=(0,0), B=(4,0), p=(2,3) gives dA=dB≈3.606 and s≈5.606. The area is √36 = 6, and
    // the height is 6/(4/2) = 3.
    const double area = std::sqrt(s * (s - dA) * (s - dB) * (s - L));
    return area / (L / 2);
}

bool Line::CommonPoint(const Line& l2, double err) const {
    return A.Equals(l2.A, err) || A.Equals(l2.B, err) || B.Equals(l2.A, err) || B.Equals(l2.B, err);
}

std::optional<VecF> Line::IntersectLine(const Line& l2) const {
    constexpr double kErr = 1e-5;
    const VecF& A1 = A;
    const VecF& B1 = B;
    const VecF& A2 = l2.A;
    const VecF& B2 = l2.B;
    const VecF d1 = B1.Minus(A1).Normalise();
    const VecF d2 = B2.Minus(A2).Normalise();
    // Only segments pointing the same way are rejected here.
    if (d1.Equals(d2, kErr)) {
        return std::nullopt;
    }
    // Cramer's rule gives t, the parameter along A1→B1 where the two infinite lines cross.
    const double t = ((A1.X - A2.X) * (B2.Y - A2.Y) - (A1.Y - A2.Y) * (B2.X - A2.X)) /
                     ((B2.X - A2.X) * (B1.Y - A1.Y) - (B2.Y - A2.Y) * (B1.X - A1.X));
    const VecF candidate = A1.Plus(B1.Minus(A1).Mult(t));
    if (candidate.IsIn(A1, B1, kErr) && candidate.IsIn(A2, B2, kErr)) {
        return candidate;
    }
    return std::nullopt;
}

namespace {
double side(const Line& l, VecF p) {
    // This is the cross product of B−A with p−A. For A=(0,0), B=(1,0), p=(0,1) it is 1, so p is on
    // the left. Points on the line give 0, which is neither left nor right.
    return (p.Y - l.A.Y) * (l.B.X - l.A.X) - (p.X - l.A.X) * (l.B.Y - l.A.Y);
}
}  // namespace

bool Line::OnLeft(VecF p) const { return side(*this, p) > 0; }

bool Line::OnRight(VecF p) const { return side(*this, p) < 0; }

void Line::Vectorize(const std::function<void(double, double, double)>& set) const {
    VecF start = A.Round();
    VecF stop = B.Round();
    if (start.Compare(stop, 0) >= 0) {
        std::swap(start, stop);
    }
    const VecF step = stop.Minus(start).Normalise();
    // Walks in unit steps from start, rounding each point, until it leaves the range between the
    // ends. The stop end is then reported explicitly.
    for (VecF curr = start; curr.IsIn(start, stop, 0); curr = curr.Plus(step)) {
        const VecF px = curr.Round();
        set(px.X, px.Y, 1.0);
    }
    set(stop.X, stop.Y, 1.0);
}

}  // namespace zarvok::utils
