/*
 * Hashes, verifies and makes passwords with libsodium for the account store. Hashes are Argon2id
 * strings that carry their own salt and cost, so checking a password needs only the stored string.
 * HashPassword, VerifyPassword and RandomPassword each call startSodium before they use the
 * library, and DecoyHash goes through two of them.
 */
#include "gameserver/store/password.h"

#include <cstdint>
#include <string_view>

#include <sodium.h>

#include "gameserver/store/store.h"

namespace zarvok::gameserver {

namespace {

constexpr std::string_view kPasswordAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

void startSodium() {
    // The function-local static runs sodium_init once per process, even when the first calls are
    // concurrent; a failed start is remembered, so every later call throws again.
    static const int started = sodium_init();
    if (started < 0) {
        throw StoreError("the password library cannot start");
    }
}

}  // namespace

std::string HashPassword(const std::string& password) {
    startSodium();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw StoreError("not enough memory to hash a password");
    }
    return std::string(hash);
}

bool VerifyPassword(const std::string& hash, const std::string& password) {
    startSodium();
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

const std::string& DecoyHash() {
    static const std::string decoy = HashPassword(RandomPassword());
    return decoy;
}

std::string RandomPassword() {
    startSodium();
    std::string out;
    out.reserve(kRandomPasswordLength);
    for (std::size_t i = 0; i < kRandomPasswordLength; i++) {
        out += kPasswordAlphabet[randombytes_uniform(static_cast<uint32_t>(kPasswordAlphabet.size()))];
    }
    return out;
}

}  // namespace zarvok::gameserver
