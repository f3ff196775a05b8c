/*
 * Checks the password helpers. HashPassword gives Argon2id strings with a fresh salt on each call,
 * and each verifies only its exact password. DecoyHash is one shared hash that none of the tried
 * passwords matches. RandomPassword gives 16 letters or digits that differ from call to call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "gameserver/store/password.h"

namespace zarvok::gameserver {
namespace {

TEST(Password, HashesAreSaltedArgon2idAndVerifyOnlyTheirPassword) {
    const std::string a = HashPassword("secret");
    const std::string b = HashPassword("secret");
    EXPECT_THAT(a, ::testing::StartsWith("$argon2id$"));
    // The same password gives different strings, because each hash carries its own salt.
    EXPECT_NE(a, b);
    EXPECT_TRUE(VerifyPassword(a, "secret"));
    EXPECT_TRUE(VerifyPassword(b, "secret"));
    EXPECT_FALSE(VerifyPassword(a, "Secret"));
    EXPECT_FALSE(VerifyPassword(a, ""));
    // A string that is not a hash never verifies, not even against itself.
    EXPECT_FALSE(VerifyPassword("secret", "secret"));
    EXPECT_FALSE(VerifyPassword("", ""));
}

TEST(Password, NoPasswordMatchesTheDecoy) {
    EXPECT_THAT(DecoyHash(), ::testing::StartsWith("$argon2id$"));
    // Both calls give the same address, so DecoyHash returns a reference to one object.
    EXPECT_EQ(&DecoyHash(), &DecoyHash());
    for (const std::string password : {"", "password", "0"}) {
        EXPECT_FALSE(VerifyPassword(DecoyHash(), password));
    }
}

TEST(Password, RandomPasswordsAreSixteenLettersOrDigitsAndDiffer) {
    std::set<std::string> seen;
    std::set<char> characters;
    for (int i = 0; i < 200; i++) {
        const std::string p = RandomPassword();
        EXPECT_THAT(p, ::testing::MatchesRegex("[A-Za-z0-9]{16}"));
        seen.insert(p);
        characters.insert(p.begin(), p.end());
    }
    EXPECT_EQ(seen.size(), 200u);
    // 3200 draws from 62 characters reach all of them but with a chance of
    // about 62 * (61/62)^3200, far below 1e-20.
    EXPECT_EQ(characters.size(), 62u);
}

}  // namespace
}  // namespace zarvok::gameserver
