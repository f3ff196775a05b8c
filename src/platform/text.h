#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/color.h"
#include "platform/image.h"

namespace zarvok::platform {

class FaceImpl;

// A parsed TrueType/OpenType font, shared by the faces made from it.
class Font {
public:
    // Copies the bytes; throws std::runtime_error when they hold no usable font.
    static std::shared_ptr<const Font> Parse(std::span<const std::uint8_t> bytes);
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

    explicit Font(std::vector<std::uint8_t> b) : bytes_(std::move(b)) {}

private:
    std::vector<std::uint8_t> bytes_;
};

// The font at one size in pixels, fully hinted, with a cache of drawn lines.
class Face {
public:
    Face(std::shared_ptr<const Font> font, double sizePx);
    ~Face();
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    double Size() const { return size_; }
    double Ascent() const;
    double Descent() const;  // positive, below the baseline
    double LineGap() const;
    // Ascent + descent + line gap.
    double LineSpacing() const { return Ascent() + Descent() + LineGap(); }

    // Width of the longest line and height (lines - 1) * lineSpacing + ascent + descent.
    std::pair<double, double> Measure(std::string_view text, double lineSpacing) const;
    // Draws text (UTF-8, lines split at '\n') with its top-left at (x, y) in the
    // destination's coordinates; colour is applied as a colour scale of white glyphs.
    void Draw(Image& dst, std::string_view text, double x, double y, double lineSpacing, ColorScale color) const;

private:
    std::shared_ptr<const Font> font_;
    double size_;
    std::unique_ptr<FaceImpl> impl_;
};

// A fixed small pixel font for diagnostics (digits, capital letters, ". : | % -").
void DebugPrintAt(Image& dst, std::string_view text, int x, int y);

}  // namespace zarvok::platform
