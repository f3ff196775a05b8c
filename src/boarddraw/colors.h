#pragma once

#include <array>

#include "platform/color.h"

namespace zarvok::boarddraw {

// A colour from hue (degrees), saturation and lightness (0..1) by the
// standard conversion, each channel rounded to two decimals (halves away from
// zero) before it is scaled to 255 and truncated; opaque.
platform::Color HslColor(double h, double s, double l);

// The colours of players 0..5, in the bytes every client shows.
const std::array<platform::Color, 6>& RgbsOwners();

// Whether a pixel of the node picture takes the owner's colour: opaque and
// light in every channel (as 16-bit premultiplied channels: red, green and
// blue above 19999, alpha 65535). The black ring and the soft rim keep theirs.
bool TakesOwnerColour(platform::Color c);

}  // namespace zarvok::boarddraw
