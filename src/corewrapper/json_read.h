#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace zarvok::corewrapper {

// What a JSON text read from outside may cost before its record is judged:
// every value (keys included) is one node of the tree, so the tree holds at
// most maxValues nodes, nested at most maxDepth objects and arrays deep.
struct JsonBounds {
    std::size_t maxValues = 0;
    int maxDepth = 0;
};

// A parsed tree, or why there is none. The reason names the fault and its
// byte offset, never the text's content, so it may go into a log.
struct ParsedJson {
    nlohmann::json value;
    std::string error;  // empty when the text was parsed
};

// Parses one JSON text (surrounding white space allowed), stopping at the
// bounds instead of building a larger tree.
[[nodiscard]] ParsedJson ParseBoundedJson(std::string_view text, const JsonBounds& bounds);

}  // namespace zarvok::corewrapper
