#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zarvok::server {

// Peers read a JSON text whose strings hold invalid UTF-8 or an unpaired
// surrogate escape (\ud800) as if U+FFFD stood there, where a strict parser
// refuses the whole text. This makes the text strict: every byte that does
// not start a valid UTF-8 sequence becomes U+FFFD (one per byte, as peers
// count them), every unpaired surrogate escape becomes \ufffd. Absent when
// nothing needed repair. Only strings can change meaning: outside them such
// bytes and escapes are syntax errors before and after.
[[nodiscard]] std::optional<std::string> RepairJsonText(std::string_view text);

}  // namespace zarvok::server
