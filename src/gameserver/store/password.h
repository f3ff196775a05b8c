#pragma once

#include <cstddef>
#include <string>

// Passwords are kept only as Argon2id hashes (libsodium's string form, which
// carries its own salt and cost).
namespace zarvok::gameserver {

inline constexpr std::size_t kRandomPasswordLength = 16;

// A fresh salted Argon2id hash of the password, at the interactive cost.
std::string HashPassword(const std::string& password);
// Whether the password matches the hash (constant time); false for a hash
// that is not one.
bool VerifyPassword(const std::string& hash, const std::string& password);
// A hash of no one's password, made once per process: a login with an unknown
// name is checked against it so that it takes as long as a wrong password.
const std::string& DecoyHash();
// kRandomPasswordLength characters from [A-Za-z0-9], each uniformly drawn
// from the system's secure generator.
std::string RandomPassword();

}  // namespace zarvok::gameserver
