#pragma once

#include <cstdint>

namespace zarvok::platform {

// 8-bit straight-alpha colour.
struct Color {
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
    std::uint8_t A = 255;

    bool operator==(const Color&) const = default;
};

inline constexpr Color Black{0, 0, 0, 255};
inline constexpr Color White{255, 255, 255, 255};
inline constexpr Color Transparent{0, 0, 0, 0};

inline constexpr Color Gray(std::uint8_t level) { return {level, level, level, 255}; }

// Multiplies each channel of what is drawn; 1 keeps it, 0 removes it.
struct ColorScale {
    float R = 1;
    float G = 1;
    float B = 1;
    float A = 1;

    static ColorScale Of(Color c) { return {c.R / 255.f, c.G / 255.f, c.B / 255.f, c.A / 255.f}; }
};

}  // namespace zarvok::platform
