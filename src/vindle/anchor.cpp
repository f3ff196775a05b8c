#include "vindle/anchor.h"

#include "utils/errors.h"

namespace zarvok::vindle {

namespace {

int mid(int p, int s) { return s % 2 == 1 ? p - s / 2 : p - s / 2 + 1; }

void checkAnchor(Anchor a) {
    if (a > RB) throw ProgrammingError("Dont know this anchor");
}

}  // namespace

std::pair<int, int> anchoredXY(int x, int y, Anchor anchor, int w, int h) {
    checkAnchor(anchor);
    const int horizontal = anchor / 3, vertical = anchor % 3;
    const int ox = horizontal == 0 ? x : horizontal == 1 ? mid(x, w) : x - w + 1;
    const int oy = vertical == 0 ? y : vertical == 1 ? mid(y, h) : y - h + 1;
    return {ox, oy};
}

std::pair<double, double> anchoredXYFloat(double x, double y, Anchor anchor, double w, double h) {
    checkAnchor(anchor);
    const int horizontal = anchor / 3, vertical = anchor % 3;
    const double ox = horizontal == 0 ? x : horizontal == 1 ? x - w / 2 : x - w;
    const double oy = vertical == 0 ? y : vertical == 1 ? y - h / 2 : y - h;
    return {ox, oy};
}

}  // namespace zarvok::vindle
