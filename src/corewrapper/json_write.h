#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace zarvok::corewrapper {

// Writes a JSON value the way every participant writes its records: keys in
// the order they were added, no spaces, < > & inside strings as \u escapes,
// invalid UTF-8 replaced, and floats through utils::JsonFloat (1000, not
// 1000.0). Every record this program sends or saves goes through here.
std::string WriteJson(const nlohmann::ordered_json& j);

}  // namespace zarvok::corewrapper
