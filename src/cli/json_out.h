#pragma once

#include <string>
#include <string_view>

namespace zarvok::cli {

// A double as every participant writes it in JSON (utils::JsonFloat).
std::string JsonNumber(double v);
// A JSON string literal, with < > & written as \u escapes like the peers do.
std::string JsonString(std::string_view s);

}  // namespace zarvok::cli
