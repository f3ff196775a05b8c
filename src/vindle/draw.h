#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include "platform/color.h"
#include "platform/image.h"
#include "platform/text.h"
#include "vindle/anchor.h"

namespace zarvok::vindle {

using platform::Image;

// Draws the whole of img stretched to w x h, rotated by r radians about the
// box's centre, the unrotated box placed by anchoredXYFloat; linear filtering.
platform::DrawImageOptions Dio(const Image& img, double x, double y, Anchor anchor, double w, double h, double r);
// Draws with options relative to dst's own top-left corner.
void Draw1(Image& dst, const Image& img, platform::DrawImageOptions options);
void Draw2(Image& dst, const Image& img, double x, double y, Anchor anchor, double w, double h, double r);
void Draw3(Image& dst, const Image& img, double x, double y, Anchor anchor, double w, double h);
// Stretches img over the whole of dst.
void Draw4(Image& dst, const Image& img);
std::pair<int, int> ImgSize(const Image& img);
// Ascent + descent + line gap.
double GetFontSpacing(const platform::Face& face);
// One text block placed as if it were one line high, offset by the paddings,
// lines spaced by the face's line spacing, coloured by a colour scale.
void Text(Image& dst, std::string_view s, const platform::Face& face, int x, int y, Anchor anchor, int padX,
          int padY, platform::Color color);

}  // namespace zarvok::vindle
