#pragma once

#include "platform/headless.h"

namespace zarvok::game::testing {

// The one display of a test process. The map's pictures are loaded once per
// process and must not outlive the display they were made on, so every test
// that draws shares this one: made on first use, before any picture, and
// destroyed after them.
inline platform::Headless& Display() {
    static platform::Headless display(320, 180);
    return display;
}

}  // namespace zarvok::game::testing
