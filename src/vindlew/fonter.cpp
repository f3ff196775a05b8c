/*
 * Picks a font size from a widget's width and height, keeps the face for that size, and draws or
 * measures text with it. Update keeps the current face while the size is unchanged; otherwise it
 * looks among up to four recently built faces before building a new one. Text draws nothing and
 * TextSize reports 1 x 1 until Update has produced a face.
 */
#include "vindlew/fonter.h"

#include <algorithm>
#include <cmath>

#include "vindle/draw.h"
#include "vindle/load.h"

namespace zarvok::vindlew {

FontSizeFunc HeightScaler(double factor) {
    // HeightScaler(0.5) on a height of 40 gives size 20.
    return [=](int, int h) { return h * factor; };
}

FontSizeFunc NiceScaler(double wscale, double hscale) {
    return [=](int w, int h) { return std::min(w * wscale, h * hscale); };
}

std::shared_ptr<Fonter> NewFonter(std::shared_ptr<const platform::Font> font, FontSizeFunc getFontSize) {
    return std::make_shared<Fonter>(std::move(font), std::move(getFontSize));
}

void Fonter::Update(int w, int h) {
    const double size = getFontSize_(w, h);
    // The comparison is exact, and an unchanged size with no face still goes on to find one.
    if (size == fontSize_ && face_) return;
    fontSize_ = size;
    // A widget with no room (before its first layout, or squeezed to nothing)
    // has no face rather than a broken one.
    if (!std::isfinite(size) || size <= 0) {
        face_.reset();
        return;
    }
    for (const auto& [cachedSize, face] : recent_) {
        if (cachedSize == size) {
            face_ = face;
            return;
        }
    }
    face_ = vindle::GetFace(font_, size);
    constexpr std::size_t kKept = 4;
    // The oldest entry is erased first, so the cache holds the four sizes built most recently.
    if (recent_.size() == kKept) recent_.erase(recent_.begin());
    recent_.emplace_back(size, face_);
}

void Fonter::Text(platform::Image& dst, std::string_view s, int x, int y, vindle::Anchor anchor, double padX,
                  double padY, platform::Color color) const {
    if (!face_) return;
    // Padding is given in font-size units: padX 0.5 at size 20 is 10 pixels.
    vindle::Text(dst, s, *face_, x, y, anchor, static_cast<int>(padX * fontSize_), static_cast<int>(padY * fontSize_),
                 color);
}

std::pair<int, int> Fonter::TextSize(std::string_view s) const {
    // With no face it reports 1 x 1 rather than zero.
    if (!face_) return {1, 1};
    const auto [w, h] = face_->Measure(s, face_->LineSpacing());
    return {static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace zarvok::vindlew
