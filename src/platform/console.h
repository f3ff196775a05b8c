#pragma once

#include <string>

namespace zarvok::platform {

// On Windows the game is a window program without a console of its own.
// Started from a console (a command prompt), its standard output and error
// go to that console from this call on, unless they were redirected. Does
// nothing elsewhere.
void UseParentConsole();

// Shows an error that ends the program in a message box on Windows, where
// a window program's standard error is usually seen by nobody; the box
// waits for the player. Does nothing elsewhere (standard error serves).
void ShowErrorBox(const std::string& text);

}  // namespace zarvok::platform
