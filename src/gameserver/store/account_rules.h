#pragma once

#include <optional>
#include <string>

// What a user may choose for an account: each check gives the text shown to
// the user when the choice is refused, absent when it is fine.
namespace zarvok::gameserver {

// 1 to kMaxNameBytes bytes of UTF-8 without control characters.
std::optional<std::string> NameRefusal(const std::string& name);
// kMinPasswordBytes to kMaxPasswordBytes bytes, anything else allowed.
std::optional<std::string> PasswordRefusal(const std::string& password);
// Up to kMaxMailBytes bytes of UTF-8 without control characters; may be empty.
std::optional<std::string> MailRefusal(const std::string& mail);

}  // namespace zarvok::gameserver
