/*
 * Provides two text widgets and the wrapping they share. Text makes its shared Fonter fit the
 * drawn area, then draws Content at the anchor's point of it. DynamicText does its work in Layout:
 * it picks a face from the available height, wraps each line of Text with SplitLine to the width
 * Bopt yields, and caches the result and its height. Draw only paints that cache.
 */
#include "vindlew/text.h"

#include <cmath>

#include "vindle/draw.h"
#include "vindle/load.h"

namespace zarvok::vindlew {

std::shared_ptr<Text> NewText(std::string txt, std::shared_ptr<Fonter> fonter, vindle::Anchor anchor, double sx,
                              double sy, platform::Color color, vindle::Bopt bopt) {
    return std::make_shared<Text>(std::move(txt), std::move(fonter), anchor, sx, sy, color, std::move(bopt));
}

void Text::Draw(vindle::Image& dst) {
    fonter->Update(dst.Width(), dst.Height());
    // The anchor's point of the area: left, centre or right by 0, 1/2 or 1 of
    // its width, and the same down its height.
    const auto [horizontal, vertical] = vindle::anchorParts(anchor);
    const int x = static_cast<int>(horizontal * 0.5 * dst.Width());
    const int y = static_cast<int>(vertical * 0.5 * dst.Height());
    fonter->Text(dst, Content, x, y, anchor, sx, sy, Color);
}

namespace {

// One UTF-8 character at a time (a stray byte counts as one character).
std::vector<std::string_view> characters(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The length comes from the lead byte: 110xxxxx gives 2, 1110xxxx gives 3 and 11110xxx
        // gives 4. Any other byte gives 1, so 0xC3 0xA9 is one piece.
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        len = std::min(len, s.size() - i);
        out.push_back(s.substr(i, len));
        i += len;
    }
    return out;
}

}  // namespace

std::string SplitLine(int chars, std::string_view line) {
    // The limit is chars - 1, so below 2 no character fits and the fixed X is returned.
    if (chars < 2) return "X";
    std::string out;
    const auto cs = characters(line);
    int onLine = 0;
    for (std::size_t i = 0; i < cs.size(); ++i) {
        // A break is made only when a character follows a full line. With chars 4, "abc def" gives
        // "abc\ndef" because the space becomes the break. "ab cd" gives "ab \ncd" because the
        // space stays, and "abcdef" gives "abc-\ndef".
        if (onLine == chars - 1) {
            if (cs[i] == " ") {
                out += '\n';
                onLine = 0;
                continue;
            }
            out += (i > 0 && cs[i - 1] == " ") ? "\n" : "-\n";
            onLine = 0;
        }
        out += cs[i];
        ++onLine;
    }
    // Drops the break that a final space at the limit leaves, as in "abc " with chars 4.
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

std::shared_ptr<DynamicText> NewDynamicText(std::shared_ptr<const platform::Font> font, double fontSize, double pad,
                                            vindle::Bopt bopt) {
    return std::make_shared<DynamicText>(std::move(font), fontSize, pad, std::move(bopt));
}

void DynamicText::rebuild(int lineWidth) {
    computedText.clear();
    computedTextHeight = 0;
    if (!face) return;
    // The average width of ten Ms sets the count. Ten Ms 120 pixels wide give m 12, and a
    // lineWidth of 300 then gives 25 chars, so lines hold at most 24 characters.
    const double m = face->Measure("MMMMMMMMMM", 0).first / 10;
    const int chars = m > 0 ? static_cast<int>(lineWidth / m) : 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t nl = Text.find('\n', start);
        const std::string_view line = std::string_view(Text).substr(start, nl == std::string::npos ? nl : nl - start);
        computedText += SplitLine(chars, line);
        computedText += '\n';
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    // Each pass appended a '\n', so this removes only the one after the last line.
    computedText.pop_back();
    computedTextHeight = static_cast<int>(std::round(face->Measure(computedText, face->LineSpacing()).second));
}

vindle::Opt DynamicText::Layout(int availW, int availH) {
    bool changed = false;
    if (availH != lastOutHeight) {
        const double size = availH * fontSize;
        // availH 600 with fontSize 0.05 gives a 30-pixel face, and with pad 0.5 a 15-pixel
        // computedPad. A zero, negative or non-finite size leaves no face, so rebuild empties the
        // text.
        face = size > 0 && std::isfinite(size) ? vindle::GetFace(font, size) : nullptr;
        computedPad = static_cast<int>(size * pad);
        lastOutHeight = availH;
        changed = true;
    }
    vindle::Opt o = Bopt.Layout(availW, availH);
    if (o.Width != lastWidth) {
        lastWidth = o.Width;
        changed = true;
    }
    if (changed || Text != lastText) {
        // The pad stays free on both sides: 300 - 2 * 15 leaves 270 for the text.
        rebuild(lastWidth - 2 * computedPad);
        lastText = Text;
    }
    o.Height = computedTextHeight + 2 * computedPad;
    return o;
}

void DynamicText::Draw(vindle::Image& dst) {
    if (face) vindle::Text(dst, computedText, *face, computedPad, computedPad, vindle::LT, 0, 0, platform::Black);
}

}  // namespace zarvok::vindlew
