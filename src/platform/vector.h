#pragma once

#include "platform/color.h"
#include "platform/image.h"

namespace zarvok::platform {

// Shapes in the destination's coordinates (those of its Bounds()), clipped to
// it. Anti-aliasing fades the edges over one pixel.

void StrokeLine(Image& dst, double x0, double y0, double x1, double y1, double width, Color c, bool antialias = true);
void FillCircle(Image& dst, double cx, double cy, double r, Color c, bool antialias = true);
void StrokeCircle(Image& dst, double cx, double cy, double r, double width, Color c, bool antialias = true);
// The slice of the disc from angle a0 to a1 (radians, clockwise on screen from +x).
void FillPie(Image& dst, double cx, double cy, double r, double a0, double a1, Color c, bool antialias = true);
void FillTriangle(Image& dst, double x0, double y0, double x1, double y1, double x2, double y2, Color c,
                  bool antialias = true);

}  // namespace zarvok::platform
