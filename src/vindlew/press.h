#pragma once

#include <optional>
#include <utility>

#include "vindle/tree.h"

namespace zarvok::vindlew {

// The one press a button follows: from the tick it lands on the button to the
// tick it is released, however far it moves in between.
class FollowedPress {
public:
    // Follows the first touch delivered in this tick unless a press is
    // followed already; true when it starts following one.
    bool Follow(const vindle::Input& in);
    // The followed press once it is released; it is no longer followed then.
    std::optional<vindle::LTouch> TakeRelease();
    // Follows as above; true when the followed press was released on the
    // button, which is a click.
    bool Clicked(const vindle::Input& in);
    void Drop() { touch_.reset(); }
    bool Active() const { return touch_.has_value(); }

private:
    std::optional<vindle::LTouch> touch_;
};

// What the three kinds of button share: their declared geometry, whether the
// mouse is above them, and the press they follow.
class PressWidget : public vindle::LeafInterface {
public:
    explicit PressWidget(vindle::Bopt b) : Bopt(std::move(b)) {}
    vindle::Opt Layout(int w, int h) override { return Bopt.Layout(w, h); }
    bool IsMouseAbove() const { return isMouseAbove_; }
    // Whether it follows a press that began on it.
    bool Pressed() const { return press_.Active(); }

    vindle::Bopt Bopt;

protected:
    bool isMouseAbove_ = false;
    FollowedPress press_;
};

}  // namespace zarvok::vindlew
