/*
 * Turns hue, saturation and lightness into 8-bit colours, fixes the six player colours from them,
 * and decides which node pixels take a player's colour.
 */
#include "boarddraw/colors.h"

#include <cmath>
#include <cstdint>

namespace zarvok::boarddraw {

namespace {

std::uint8_t channel(double v) {
    // Example: 0.4 becomes 0.4 · 255 = 102; the cast truncates, so 0.7 gives 178, not 179.
    const double twoDecimals = std::round(v * 100) / 100;  // std::round: halves away from zero
    return static_cast<std::uint8_t>(twoDecimals * 255);
}

}  // namespace

platform::Color HslColor(double h, double s, double l) {
    // Example HslColor(0, 1, 0.7): c = 0.6, hp = 0, x = 0, so r = 0.6; m = 0.4 gives (255, 102,
    // 102).
    const double c = (1 - std::fabs(2 * l - 1)) * s;
    const double hp = h / 60;
    const double x = c * (1 - std::fabs(std::fmod(hp, 2) - 1));
    double r = 0, g = 0, b = 0;
    if (hp < 1) {
        r = c, g = x;
    } else if (hp < 2) {
        r = x, g = c;
    } else if (hp < 3) {
        g = c, b = x;
    } else if (hp < 4) {
        g = x, b = c;
    } else if (hp < 5) {
        r = x, b = c;
    } else {
        r = c, b = x;
    }
    const double m = l - c / 2;
    return {channel(r + m), channel(g + m), channel(b + m), 255};
}

const std::array<platform::Color, 6>& RgbsOwners() {
    static const std::array<platform::Color, 6> colours{
        HslColor(0, 1, 0.7),    HslColor(200, 1, 0.5), HslColor(120, 0.7, 0.6),
        HslColor(60, 0.9, 0.6), HslColor(30, 1, 0.6),  HslColor(300, 1, 0.7),
    };
    return colours;
}

bool TakesOwnerColour(platform::Color c) {
    // Straight 8-bit channels: alpha 65535 is alpha 255, where premultiplying
    // changes nothing; a channel v is v * 257 in 16 bits.
    const auto light = [](std::uint8_t v) { return v * 257 > 19999; };
    return c.A == 255 && light(c.R) && light(c.G) && light(c.B);
}

}  // namespace zarvok::boarddraw
