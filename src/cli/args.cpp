/*
 * Parses command-line numbers and map sizes: ParseInt64 accepts a whole decimal string with an
 * optional sign, and ParseMapMode tries each mode's label before reading a number.
 */
#include "cli/args.h"

#include <charconv>

#include "graphgen/graphgen.h"

namespace zarvok::cli {

std::optional<int64_t> ParseInt64(std::string_view text) {
    // from_chars rejects a leading '+', so it is stripped here; "+-5" is refused rather than read
    // as -5.
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text[0] == '-') {
            return std::nullopt;
        }
    }
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    // Empty text, overflow or trailing characters such as "12a" give no value.
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> ParseMapMode(std::string_view text) {
    for (int mode : graphgen::kModes) {
        // Modes without a label are skipped, so empty text never matches them.
        if (!graphgen::ModeLabel(mode).empty() && text == graphgen::ModeLabel(mode)) {
            return mode;
        }
    }
    auto number = ParseInt64(text);
    // The range check precedes the cast, so a large number cannot wrap into a known mode.
    if (number && *number >= INT32_MIN && *number <= INT32_MAX && graphgen::KnownMode(static_cast<int>(*number))) {
        return static_cast<int>(*number);
    }
    return std::nullopt;
}

}  // namespace zarvok::cli
