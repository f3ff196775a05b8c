/*
 * Updates and draws three widgets built on PressWidget: Button runs its action on a click,
 * CheckButton toggles Value, HoldButton acts on press and on release. Each Update records hover
 * from the tick's Input before asking the press tracker. Each Draw paints the grey state fills
 * first and the face (image or centred text) last. ButtonFace sizes its font from the destination
 * image before drawing text.
 */
#include "vindlew/button.h"

#include "platform/color.h"
#include "vindle/draw.h"
#include "vindlew/gray.h"

namespace zarvok::vindlew {

void ButtonFace::Fit(const Image& dst) const {
    // Image faces have no Fonter, so fitting does nothing for them.
    if (fonter_) fonter_->Update(dst.Width(), dst.Height());
}

void ButtonFace::Draw(Image& dst, const std::string& text) const {
    if (kind_ == ButtonKind::Image) {
        if (image_.Valid()) vindle::Draw4(dst, image_);
    } else if (fonter_) {
        // The text is anchored by its middle at the centre of dst, with no padding.
        fonter_->Text(dst, text, dst.Width() / 2, dst.Height() / 2, vindle::MM, 0, 0, platform::Black);
    }
}

std::shared_ptr<Button> NewImageButton(Image image, Action clicked, vindle::Bopt bopt) {
    return std::make_shared<Button>(std::move(bopt), std::move(clicked), ButtonKind::Image, std::move(image), "",
                                    nullptr);
}

std::shared_ptr<Button> NewTextButton(std::string text, std::shared_ptr<Fonter> fonter, Action clicked,
                                      vindle::Bopt bopt) {
    return std::make_shared<Button>(std::move(bopt), std::move(clicked), ButtonKind::Text, Image(), std::move(text),
                                    std::move(fonter));
}

void Button::Update(const Input& in) {
    // An inactive button neither updates its hover flag nor checks for clicks.
    if (!activated_) return;
    isMouseAbove_ = in.IsMouseAbove();
    if (press_.Clicked(in) && clicked) clicked();
}

void Button::SetActived(bool a) {
    activated_ = a;
    // Deactivating drops the press, so a press followed before deactivation is not kept.
    if (!a) press_.Drop();
}

void Button::Draw(Image& dst) {
    face_.Fit(dst);
    // Disabled takes priority over pressed, and pressed over hover.
    if (!activated_)
        dst.Fill(Grey3);
    else if (press_.Active())
        dst.Fill(Grey2);
    else if (isMouseAbove_)
        dst.Fill(Grey1);
    face_.Draw(dst, Text);
}

std::shared_ptr<CheckButton> NewCheckImageButton(Image image, vindle::Bopt bopt) {
    return std::make_shared<CheckButton>(std::move(bopt), ButtonKind::Image, std::move(image), "", nullptr);
}

void CheckButton::Update(const Input& in) {
    isMouseAbove_ = in.IsMouseAbove();
    focused_ = in.IsFocused();
    if (press_.Clicked(in)) Value = !Value;
}

void CheckButton::Draw(Image& dst) {
    face_.Fit(dst);
    // A press and the on state share the Grey2 fill.
    if (press_.Active() || Value) dst.Fill(Grey2);
    // Hover shows over the look of the on state.
    if (!press_.Active() && isMouseAbove_) dst.Fill(Grey1);
    face_.Draw(dst, Text);
}

std::shared_ptr<HoldButton> NewHoldButton(Image image, Action clicked, Action released, vindle::Bopt bopt) {
    return std::make_shared<HoldButton>(std::move(image), std::move(clicked), std::move(released), std::move(bopt));
}

void HoldButton::Update(const Input& in) {
    isMouseAbove_ = in.IsMouseAbove();
    if (press_.Follow(in) && clicked) clicked();
    // The release is checked every tick, whether or not a press was reported in it.
    if (press_.TakeRelease() && released) released();
}

void HoldButton::Draw(Image& dst) {
    if (press_.Active())
        dst.Fill(Grey2);
    else if (isMouseAbove_)
        dst.Fill(Grey1);
    if (image_.Valid()) vindle::Draw4(dst, image_);
}

}  // namespace zarvok::vindlew
