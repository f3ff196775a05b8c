#pragma once

// The one display of the game view's tests and the screen's resources loaded
// on it. The map's pictures are loaded once per process and must not outlive
// the display they were made on, so every test that draws shares this one:
// made on first use, before any picture, and destroyed after them.

#include <memory>

#include "game/resources.h"
#include "game_test_resources.h"
#include "platform/headless.h"

namespace zarvok::game::testing {

inline platform::Headless& Display() {
    static platform::Headless display(320, 180);
    return display;
}

inline std::shared_ptr<const Resources> Res() {
    Display();
    static const auto res = std::make_shared<const Resources>(loadGameResources(resources::game_test_resources()));
    return res;
}

}  // namespace zarvok::game::testing
