#pragma once

#include <functional>
#include <optional>

#include "utils/vecf.h"

namespace zarvok::utils {

// A straight segment from A to B.
struct Line {
    VecF A;
    VecF B;

    VecF GetVec() const { return B.Minus(A); }
    double Len() const { return A.GetDistance(B); }
    // Distance from p to the segment (to the nearer end when the foot of the
    // perpendicular falls outside it).
    double PointDist(VecF p) const;
    // An end of this segment equals an end of l2 within err.
    bool CommonPoint(const Line& l2, double err) const;
    // The crossing point of the two segments, absent when they do not cross or
    // run in the same direction.
    std::optional<VecF> IntersectLine(const Line& l2) const;
    bool OnLeft(VecF p) const;
    bool OnRight(VecF p) const;
    // Calls set(x, y, 1.0) for the integer pixels of the segment, from its
    // lexicographically smaller end; the far end may be reported twice.
    void Vectorize(const std::function<void(double, double, double)>& set) const;

    bool operator==(const Line&) const = default;
};

inline Line NewLine(VecF a, VecF b) { return Line{a, b}; }

}  // namespace zarvok::utils
