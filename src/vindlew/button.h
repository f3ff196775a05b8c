#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vindle/tree.h"
#include "vindlew/fonter.h"

namespace zarvok::vindlew {

using vindle::Image;
using vindle::Input;
using vindle::LTouch;
using vindle::Opt;
using Action = std::function<void()>;

// Kinds of button face.
inline constexpr int ImageKind = 0;
inline constexpr int TextKind = 1;

// Clicks when a press that began on it is released on it.
class Button : public vindle::LeafInterface {
public:
    Button(vindle::Bopt b, Action clicked, int kind, Image image, std::string text, std::shared_ptr<Fonter> fonter)
        : Bopt(std::move(b)), clicked(std::move(clicked)), t(kind), image(std::move(image)), Text(std::move(text)),
          fonter(std::move(fonter)) {}

    void Draw(Image& dst) override;
    Opt Layout(int w, int h) override { return Bopt.Layout(w, h); }
    void Update(const Input& in) override;
    // Deactivating drops the press being followed and ignores input until reactivated.
    void SetActived(bool a);
    bool Activated() const { return activated; }

    vindle::Bopt Bopt;
    Action clicked;
    bool activated = true;
    bool isMouseAbove = false;
    int t;
    Image image;
    std::string Text;
    std::shared_ptr<Fonter> fonter;
    std::optional<LTouch> touch;
};

std::shared_ptr<Button> NewImageButton(Image image, Action clicked, vindle::Bopt bopt);
std::shared_ptr<Button> NewTextButton(std::string text, std::shared_ptr<Fonter> fonter, Action clicked,
                                      vindle::Bopt bopt);

// Toggles Value when a press that began on it is released on it.
class CheckButton : public vindle::LeafInterface {
public:
    CheckButton(vindle::Bopt b, int kind, Image image, std::string text, std::shared_ptr<Fonter> fonter)
        : Bopt(std::move(b)), t(kind), image(std::move(image)), Text(std::move(text)), fonter(std::move(fonter)) {}

    void Draw(Image& dst) override;
    Opt Layout(int w, int h) override { return Bopt.Layout(w, h); }
    void Update(const Input& in) override;

    bool Value = false;
    bool Focused = false;
    vindle::Bopt Bopt;
    bool isMouseAbove = false;
    std::optional<LTouch> touch;
    int t;
    Image image;
    std::string Text;
    std::shared_ptr<Fonter> fonter;
};

std::shared_ptr<CheckButton> NewCheckImageButton(Image image, vindle::Bopt bopt);

// Acts on press and again on release, wherever the release happens.
class HoldButton : public vindle::LeafInterface {
public:
    HoldButton(Image image, Action clicked, Action released, vindle::Bopt b)
        : clicked(std::move(clicked)), released(std::move(released)), image(std::move(image)), Bopt(std::move(b)) {}

    void Draw(Image& dst) override;
    Opt Layout(int w, int h) override { return Bopt.Layout(w, h); }
    void Update(const Input& in) override;

    Action clicked;
    Action released;
    bool isMouseAbove = false;
    Image image;
    vindle::Bopt Bopt;
    std::optional<LTouch> touch;
};

std::shared_ptr<HoldButton> NewHoldButton(Image image, Action clicked, Action released, vindle::Bopt bopt);

}  // namespace zarvok::vindlew
