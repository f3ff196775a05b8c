#include "vindlew/button.h"

#include "platform/color.h"
#include "vindle/draw.h"
#include "vindlew/gray.h"

namespace zarvok::vindlew {

namespace {

// The image stretched over dst, or the text centred in black.
void drawFace(Image& dst, int kind, const Image& image, const std::string& text, const Fonter* fonter) {
    if (kind == ImageKind) {
        if (image.Valid()) vindle::Draw4(dst, image);
    } else if (fonter) {
        fonter->Text(dst, text, dst.Width() / 2, dst.Height() / 2, vindle::MM, 0, 0, platform::Black);
    }
}

// Starts following the first delivered touch; returns the followed one if it
// has just been released (and stops following it).
std::optional<LTouch> followAndTakeRelease(std::optional<LTouch>& touch, const Input& in) {
    if (!touch) {
        auto delivered = in.Touches();
        if (!delivered.empty()) touch = delivered.front();
    }
    if (touch && touch->Released()) return std::exchange(touch, std::nullopt);
    return std::nullopt;
}

}  // namespace

std::shared_ptr<Button> NewImageButton(Image image, Action clicked, vindle::Bopt bopt) {
    return std::make_shared<Button>(std::move(bopt), std::move(clicked), ImageKind, std::move(image), "", nullptr);
}

std::shared_ptr<Button> NewTextButton(std::string text, std::shared_ptr<Fonter> fonter, Action clicked,
                                      vindle::Bopt bopt) {
    return std::make_shared<Button>(std::move(bopt), std::move(clicked), TextKind, Image(), std::move(text),
                                    std::move(fonter));
}

void Button::Update(const Input& in) {
    if (!activated) return;
    isMouseAbove = in.IsMouseAbove();
    if (auto done = followAndTakeRelease(touch, in); done && done->InMe() && clicked) clicked();
}

void Button::SetActived(bool a) {
    activated = a;
    if (!a) touch.reset();
}

void Button::Draw(Image& dst) {
    if (fonter) fonter->Update(dst.Width(), dst.Height());
    if (!activated)
        dst.Fill(Grey3);
    else if (touch)
        dst.Fill(Grey2);
    else if (isMouseAbove)
        dst.Fill(Grey1);
    drawFace(dst, t, image, Text, fonter.get());
}

std::shared_ptr<CheckButton> NewCheckImageButton(Image image, vindle::Bopt bopt) {
    return std::make_shared<CheckButton>(std::move(bopt), ImageKind, std::move(image), "", nullptr);
}

void CheckButton::Update(const Input& in) {
    isMouseAbove = in.IsMouseAbove();
    Focused = in.IsFocused();
    if (auto done = followAndTakeRelease(touch, in); done && done->InMe()) Value = !Value;
}

void CheckButton::Draw(Image& dst) {
    if (fonter) fonter->Update(dst.Width(), dst.Height());
    if (touch || Value) dst.Fill(Grey2);
    // Hover shows over the look of the on state.
    if (!touch && isMouseAbove) dst.Fill(Grey1);
    drawFace(dst, t, image, Text, fonter.get());
}

std::shared_ptr<HoldButton> NewHoldButton(Image image, Action clicked, Action released, vindle::Bopt bopt) {
    return std::make_shared<HoldButton>(std::move(image), std::move(clicked), std::move(released), std::move(bopt));
}

void HoldButton::Update(const Input& in) {
    isMouseAbove = in.IsMouseAbove();
    if (!touch) {
        auto delivered = in.Touches();
        if (!delivered.empty()) {
            touch = delivered.front();
            if (clicked) clicked();
        }
    }
    if (touch && touch->Released()) {
        touch.reset();
        if (released) released();
    }
}

void HoldButton::Draw(Image& dst) {
    if (touch)
        dst.Fill(Grey2);
    else if (isMouseAbove)
        dst.Fill(Grey1);
    if (image.Valid()) vindle::Draw4(dst, image);
}

}  // namespace zarvok::vindlew
