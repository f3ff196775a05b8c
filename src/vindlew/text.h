#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "vindle/tree.h"
#include "vindlew/fonter.h"

namespace zarvok::vindlew {

// A text drawn at one of nine points of its area; its owner may change Content
// at any time.
class Text : public vindle::LeafInterface {
public:
    Text(std::string txt, std::shared_ptr<Fonter> fonter, vindle::Anchor anchor, double sx, double sy,
         platform::Color color, vindle::Bopt b)
        : Content(std::move(txt)), fonter(std::move(fonter)), anchor(anchor), sx(sx), sy(sy), Color(color),
          Bopt(std::move(b)) {}

    void Draw(vindle::Image& dst) override;
    vindle::Opt Layout(int w, int h) override { return Bopt.Layout(w, h); }
    void Update(const vindle::Input&) override {}

    std::string Content;  // the text shown
    std::shared_ptr<Fonter> fonter;
    vindle::Anchor anchor;
    double sx, sy;  // offsets in font sizes
    platform::Color Color;
    vindle::Bopt Bopt;
};

std::shared_ptr<Text> NewText(std::string txt, std::shared_ptr<Fonter> fonter, vindle::Anchor anchor, double sx,
                              double sy, platform::Color color, vindle::Bopt bopt);

// Splits one line (no line breaks) so that no output line holds more than
// chars - 1 of its characters, breaking at a space where one falls at the
// limit and marking split words with "-". Works on characters, not bytes.
std::string SplitLine(int chars, std::string_view line);

// Wrapped black text whose height follows its content; only the width of its
// Geom counts.
class DynamicText : public vindle::LeafInterface {
public:
    DynamicText(std::shared_ptr<const platform::Font> font, double fontSize, double pad, vindle::Bopt b)
        : font(std::move(font)), fontSize(fontSize), pad(pad), Bopt(std::move(b)) {}

    void Draw(vindle::Image& dst) override;
    vindle::Opt Layout(int availW, int availH) override;
    void Update(const vindle::Input&) override {}

    std::shared_ptr<const platform::Font> font;
    double fontSize;  // share of the available height
    double pad;       // in font sizes
    vindle::Bopt Bopt;
    std::string Text;

    // Cache, rebuilt when the text, the available height or the width changes.
    int lastOutHeight = 0;
    int lastWidth = 0;
    std::shared_ptr<platform::Face> face;
    std::string computedText;
    int computedTextHeight = 0;
    int computedPad = 0;
    std::string lastText;

private:
    void rebuild(int lineWidth);
};

std::shared_ptr<DynamicText> NewDynamicText(std::shared_ptr<const platform::Font> font, double fontSize, double pad,
                                            vindle::Bopt bopt);

}  // namespace zarvok::vindlew
