#include "server/text_repair.h"

#include <cstdint>

namespace zarvok::server {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// True only when index i exists and its byte lies in [lo, hi]. An index past the end gives false,
// so a sequence cut off at the end of the text is invalid.
bool continuation(std::string_view s, std::size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    if (i >= s.size()) return false;
    const auto c = static_cast<unsigned char>(s[i]);
    return c >= lo && c <= hi;
}

// The length of the valid UTF-8 sequence starting at i, or 0: no overlong
// forms, no surrogates, nothing above U+10FFFF.
std::size_t validSequence(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return continuation(s, i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // After E0 the second byte must be at least A0, which rules out overlong forms. After ED
        // it must be at most 9F, which rules out surrogates: ED A0 80 gives 0.
        const unsigned char lo = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned char hi = c == 0xED ? 0x9F : 0xBF;
        return continuation(s, i + 1, lo, hi) && continuation(s, i + 2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // F0 needs 90 or more, which rules out overlong forms. F4 allows at most 8F, which keeps
        // the code point at or below U+10FFFF.
        const unsigned char lo = c == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = c == 0xF4 ? 0x8F : 0xBF;
        return continuation(s, i + 1, lo, hi) && continuation(s, i + 2) && continuation(s, i + 3) ? 4 : 0;
    }
    // Lone continuation bytes 80–BF and the bytes C0, C1 and F5–FF all land here.
    return 0;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of the escape \uXXXX at i, or -1 when there is none.
int32_t escapedUnit(std::string_view s, std::size_t i) {
    if (i + 6 > s.size() || s[i] != '\\' || s[i + 1] != 'u') return -1;
    int32_t unit = 0;
    for (std::size_t k = i + 2; k < i + 6; k++) {
        const int d = hexDigit(s[k]);
        if (d < 0) return -1;
        // Four hex digits give at most 0xFFFF, so a real unit is never negative.
        unit = unit << 4 | d;
    }
    return unit;
}

bool highSurrogate(int32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool lowSurrogate(int32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::optional<std::string> RepairJsonText(std::string_view text) {
    std::string out;
    bool changed = false;
    bool inString = false;
    std::size_t i = 0;
    // The copy starts at the first repair; until then the text is only read.
    const auto keep = [&](std::size_t n) {
        if (changed) out.append(text.substr(i, n));
        i += n;
    };
    const auto replace = [&](std::size_t n, std::string_view by) {
        if (!changed) {
            out.reserve(text.size() + 16);
            // Copies the untouched prefix before the first repair.
            out.assign(text.substr(0, i));
            changed = true;
        }
        out += by;
        i += n;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            if (const std::size_t n = validSequence(text, i); n > 0) {
                keep(n);
            } else {
                replace(1, kReplacement);
            }
        } else if (c == '"') {
            inString = !inString;
            keep(1);
        } else if (!inString || c != '\\') {
            keep(1);
        } else if (const int32_t unit = escapedUnit(text, i); unit >= 0) {
            // A high surrogate escape directly followed by a low one is kept as a 12-character
            // pair. escapedUnit returns -1 past the end, and -1 is never a low surrogate.
            if (highSurrogate(unit) && lowSurrogate(escapedUnit(text, i + 6))) {
                keep(12);
            } else if (highSurrogate(unit) || lowSurrogate(unit)) {
                replace(6, "\\ufffd");
            } else {
                keep(6);
            }
        } else {
            // Any other escape: its second character cannot end the string.
            const bool ascii = i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0x80;
            // A non-ASCII byte after the backslash is left for the UTF-8 check on the next pass,
            // so only the backslash is kept.
            keep(ascii ? 2 : 1);
        }
    }
    if (!changed) return std::nullopt;
    return out;
}

}  // namespace zarvok::server
