/*
 * Turns an Anchor into its column and row, and from them finds the top-left corner of a box hung
 * at a point, in whole pixels or in real units.
 */
#include "vindle/anchor.h"

#include "utils/errors.h"

namespace zarvok::vindle {

namespace {

// Start of a centred run of s pixels at p: s = 3 gives p - 1, and s = 4 also gives p - 1, which
// keeps p on the upper of the two middle pixels.
int mid(int p, int s) { return s % 2 == 1 ? p - s / 2 : p - s / 2 + 1; }

}  // namespace

std::pair<int, int> anchorParts(Anchor anchor) {
    const int value = static_cast<int>(anchor);
    if (value > static_cast<int>(RB)) throw ProgrammingError("Dont know this anchor");
    return {value / 3, value % 3};
}

std::pair<int, int> anchoredXY(int x, int y, Anchor anchor, int w, int h) {
    const auto [horizontal, vertical] = anchorParts(anchor);
    const int ox = horizontal == 0 ? x : horizontal == 1 ? mid(x, w) : x - w + 1;
    const int oy = vertical == 0 ? y : vertical == 1 ? mid(y, h) : y - h + 1;
    return {ox, oy};
}

std::pair<double, double> anchoredXYFloat(double x, double y, Anchor anchor, double w, double h) {
    const auto [horizontal, vertical] = anchorParts(anchor);
    const double ox = horizontal == 0 ? x : horizontal == 1 ? x - w / 2 : x - w;
    const double oy = vertical == 0 ? y : vertical == 1 ? y - h / 2 : y - h;
    return {ox, oy};
}

}  // namespace zarvok::vindle
