#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zarvok::server {

// Standard base64 with padding, the form byte lists take in messages.
std::string Base64Encode(std::string_view bytes);

// Reads what peers write: the standard alphabet, padded to a multiple of
// four. Line breaks (\r, \n) are skipped, as peers' readers skip them; bits
// beyond the last byte are ignored. Absent for anything else.
[[nodiscard]] std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace zarvok::server
