#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "vindle/tree.h"
#include "vindlew/fonter.h"
#include "vindlew/press.h"

namespace zarvok::vindlew {

using vindle::Image;
using vindle::Input;
using vindle::LTouch;
using vindle::Opt;
using Action = std::function<void()>;

// What a button shows: its image stretched over it, or its text centred.
enum class ButtonKind : std::uint8_t { Image = 0, Text = 1 };

// The face of a button or check button: its image stretched over it, or its
// text centred in black with a font that follows the button's size.
class ButtonFace {
public:
    ButtonFace(ButtonKind kind, Image image, std::shared_ptr<Fonter> fonter)
        : kind_(kind), image_(std::move(image)), fonter_(std::move(fonter)) {}
    ButtonKind Kind() const { return kind_; }
    // Sizes the font for dst; first thing in a draw.
    void Fit(const Image& dst) const;
    void Draw(Image& dst, const std::string& text) const;

private:
    ButtonKind kind_;
    Image image_;
    std::shared_ptr<Fonter> fonter_;
};

// Clicks when a press that began on it is released on it.
class Button : public PressWidget {
public:
    Button(vindle::Bopt b, Action clicked, ButtonKind kind, Image image, std::string text,
           std::shared_ptr<Fonter> fonter)
        : PressWidget(std::move(b)), clicked(std::move(clicked)), Text(std::move(text)),
          face_(kind, std::move(image), std::move(fonter)) {}

    void Draw(Image& dst) override;
    void Update(const Input& in) override;
    // Deactivating drops the press being followed and ignores input until reactivated.
    void SetActived(bool a);
    bool Activated() const { return activated_; }
    ButtonKind Kind() const { return face_.Kind(); }

    Action clicked;
    std::string Text;  // shown by the text kind

private:
    bool activated_ = true;
    ButtonFace face_;
};

std::shared_ptr<Button> NewImageButton(Image image, Action clicked, vindle::Bopt bopt);
std::shared_ptr<Button> NewTextButton(std::string text, std::shared_ptr<Fonter> fonter, Action clicked,
                                      vindle::Bopt bopt);

// Toggles Value when a press that began on it is released on it.
class CheckButton : public PressWidget {
public:
    CheckButton(vindle::Bopt b, ButtonKind kind, Image image, std::string text, std::shared_ptr<Fonter> fonter)
        : PressWidget(std::move(b)), Text(std::move(text)), face_(kind, std::move(image), std::move(fonter)) {}

    void Draw(Image& dst) override;
    void Update(const Input& in) override;
    // The focus flag as its last update saw it.
    bool Focused() const { return focused_; }

    bool Value = false;
    std::string Text;  // shown by the text kind

private:
    bool focused_ = false;
    ButtonFace face_;
};

std::shared_ptr<CheckButton> NewCheckImageButton(Image image, vindle::Bopt bopt);

// Acts on press and again on release, wherever the release happens.
class HoldButton : public PressWidget {
public:
    HoldButton(Image image, Action clicked, Action released, vindle::Bopt b)
        : PressWidget(std::move(b)), clicked(std::move(clicked)), released(std::move(released)),
          image_(std::move(image)) {}

    void Draw(Image& dst) override;
    void Update(const Input& in) override;

    Action clicked;
    Action released;

private:
    Image image_;
};

std::shared_ptr<HoldButton> NewHoldButton(Image image, Action clicked, Action released, vindle::Bopt bopt);

}  // namespace zarvok::vindlew
