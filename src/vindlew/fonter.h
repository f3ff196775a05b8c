#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/color.h"
#include "platform/image.h"
#include "platform/text.h"
#include "vindle/anchor.h"

namespace zarvok::vindlew {

// Width and height of the area a text is drawn in -> font size in pixels.
using FontSizeFunc = std::function<double(int w, int h)>;

FontSizeFunc HeightScaler(double factor);
FontSizeFunc NiceScaler(double wscale, double hscale);

// A font whose size follows the widget it is drawn in. The face is rebuilt
// only when the computed size changes.
class Fonter {
public:
    Fonter(std::shared_ptr<const platform::Font> font, FontSizeFunc getFontSize)
        : font_(std::move(font)), getFontSize_(std::move(getFontSize)) {}

    void Update(int w, int h);
    // Paddings are in units of the font size. Without a face, draws nothing.
    void Text(platform::Image& dst, std::string_view s, int x, int y, vindle::Anchor anchor, double padX, double padY,
              platform::Color color) const;
    // (1, 1) without a face.
    std::pair<int, int> TextSize(std::string_view s) const;
    const std::shared_ptr<platform::Face>& GetFace() const { return face_; }
    double GetSize() const { return fontSize_; }

private:
    std::shared_ptr<const platform::Font> font_;
    FontSizeFunc getFontSize_;
    double fontSize_ = 0;
    std::shared_ptr<platform::Face> face_;
    // Faces of the last few sizes: one fonter shared by widgets of slightly
    // different sizes would otherwise rebuild a face for every widget drawn.
    std::vector<std::pair<double, std::shared_ptr<platform::Face>>> recent_;
};

std::shared_ptr<Fonter> NewFonter(std::shared_ptr<const platform::Font> font, FontSizeFunc getFontSize);

}  // namespace zarvok::vindlew
