#pragma once

#include <cstdint>
#include <utility>

namespace zarvok::vindle {

// Where a box hangs from its point: 3 * horizontal + vertical, horizontal
// 0 left edge / 1 centre line / 2 right edge, vertical 0 top / 1 centre / 2 bottom.
using Anchor = std::uint8_t;
inline constexpr Anchor LT = 0;
inline constexpr Anchor LM = 1;
inline constexpr Anchor LB = 2;
inline constexpr Anchor MT = 3;
inline constexpr Anchor MM = 4;
inline constexpr Anchor MB = 5;
inline constexpr Anchor RT = 6;
inline constexpr Anchor RM = 7;
inline constexpr Anchor RB = 8;

// Top-left pixel of a w x h box anchored at (x, y). A box of even size puts the
// point on the upper (left) of its two middle pixels. Throws ProgrammingError
// "Dont know this anchor" for values above 8.
std::pair<int, int> anchoredXY(int x, int y, Anchor anchor, int w, int h);
// The same on real numbers, where the centre is exactly half the size away.
std::pair<double, double> anchoredXYFloat(double x, double y, Anchor anchor, double w, double h);

}  // namespace zarvok::vindle
