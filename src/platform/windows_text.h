/*
 * Converts between UTF-8 std::string and the UTF-16 std::wstring of the Windows API. Each
 * direction makes one call to measure the output and a second call to fill a buffer of exactly
 * that size.
 */
#pragma once

// UTF-8 and the UTF-16 of the Windows API, for the platform's Windows code.
#ifdef _WIN32

#include <windows.h>

#include <string>

namespace zarvok::platform {

inline std::wstring Widen(const std::string& s) {
    // Empty input returns at once, so a zero length is never passed to the conversion calls.
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

// The length is explicit, so the input need not end in a null character, and the result holds
// none.
inline std::string Narrow(const wchar_t* w, std::size_t length) {
    if (length == 0) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, static_cast<int>(length), s.data(), n, nullptr, nullptr);
    return s;
}

}  // namespace zarvok::platform

#endif
