#pragma once

#include "platform/color.h"

namespace zarvok::vindlew {

// The three looks every widget shares.
inline constexpr platform::Color Grey1 = platform::Gray(220);  // the mouse is above an idle widget
inline constexpr platform::Color Grey2 = platform::Gray(180);  // pressed, on, active; placeholder text
inline constexpr platform::Color Grey3 = platform::Gray(100);  // deactivated

}  // namespace zarvok::vindlew
