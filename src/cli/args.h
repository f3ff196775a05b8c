#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zarvok::cli {

// Thrown for a command line the tool cannot run; main prints the text on one
// line and exits with status 2.
struct UsageError {
    std::string message;
};

std::optional<int64_t> ParseInt64(std::string_view text);
// "S", "M", "L", "XL" or a known mode number; absent otherwise.
std::optional<int> ParseMapMode(std::string_view text);

}  // namespace zarvok::cli
