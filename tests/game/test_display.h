#pragma once

// The one display of the game view's test program. The loaded pictures (the
// screen's resources here, the board's coloured nodes in boarddraw) live for
// the whole program and must not outlive the display they were made on, so
// every test that needs images uses this one.

#include <memory>

#include "game/resources.h"
#include "game_test_resources.h"
#include "platform/headless.h"

namespace zarvok::game::testing {

inline platform::Headless& TestDisplay() {
    static platform::Headless display(320, 180);
    return display;
}

// The game screen's fonts and pictures, loaded once on that display.
inline const std::shared_ptr<const Resources>& TestResources() {
    TestDisplay();
    static const std::shared_ptr<const Resources> res =
        std::make_shared<const Resources>(loadGameResources(resources::game_test_resources()));
    return res;
}

}  // namespace zarvok::game::testing
