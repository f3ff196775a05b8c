#pragma once

#include <cstdint>
#include <utility>

namespace zarvok::vindle {

// Where a box hangs from its point: 3 * horizontal + vertical, horizontal
// 0 left edge / 1 centre line / 2 right edge, vertical 0 top / 1 centre / 2 bottom.
enum class Anchor : std::uint8_t { LT = 0, LM = 1, LB = 2, MT = 3, MM = 4, MB = 5, RT = 6, RM = 7, RB = 8 };
using enum Anchor;

// Top-left pixel of a w x h box anchored at (x, y). A box of even size puts the
// point on the upper (left) of its two middle pixels. Throws ProgrammingError
// "Dont know this anchor" for a value cast beyond RB.
std::pair<int, int> anchoredXY(int x, int y, Anchor anchor, int w, int h);
// The same on real numbers, where the centre is exactly half the size away.
std::pair<double, double> anchoredXYFloat(double x, double y, Anchor anchor, double w, double h);
// The anchor's place along each axis, 0 (left / top) to 2 (right / bottom);
// throws as anchoredXY does.
std::pair<int, int> anchorParts(Anchor anchor);

}  // namespace zarvok::vindle
