#pragma once

#include <string>
#include <string_view>

namespace zarvok::cli {

// The shortest decimal text that reads back to the same double.
std::string JsonNumber(double v);
// A JSON string literal, with < > & written as \u escapes like the peers do.
std::string JsonString(std::string_view s);

}  // namespace zarvok::cli
