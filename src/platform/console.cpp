/*
 * On Windows, lets the window program write to the console it was started from and shows fatal
 * errors in a message box; elsewhere both calls do nothing.
 */
#include "platform/console.h"

#include <cstdio>
#include <iostream>

#ifdef _WIN32
#include "platform/windows_text.h"
#endif

namespace zarvok::platform {

#ifdef _WIN32

namespace {

// Whether the handle leads somewhere already (a file or pipe the starter set).
bool Redirected(DWORD which) {
    const HANDLE h = GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void UseParentConsole() {
    const bool out = Redirected(STD_OUTPUT_HANDLE);
    const bool err = Redirected(STD_ERROR_HANDLE);
    // Both streams already lead to files or pipes, so attaching would change nothing.
    if (out && err) return;
    // Fails when the parent has no console; the streams are then left as they were.
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    // Only a stream that was not redirected is reopened on the console; clear() drops any fail
    // state the C++ stream took from writes made before there was a console.
    if (!out && std::freopen("CONOUT$", "w", stdout)) std::cout.clear();
    if (!err && std::freopen("CONOUT$", "w", stderr)) std::cerr.clear();
}

void ShowErrorBox(const std::string& text) {
    MessageBoxW(nullptr, Widen(text).c_str(), L"Zarvok", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

#else

void UseParentConsole() {}

void ShowErrorBox(const std::string&) {}

#endif

}  // namespace zarvok::platform
