// Doubles in saved games and history entries are hashed and compared by other
// participants, so they must be spelled as those write them
// (tests/data/json_float_vectors.json, written by tools/refvectors).

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "utils/json_float.h"

namespace zarvok::utils {
namespace {

// Plain decimals are written down to 1e-6 and below 1e21; outside that an exponent without leading
// zeros and with an explicit + sign is used; the shortest round-tripping digits are kept, so
// 1.2345678901234568e17 is padded with a zero.
TEST(JsonFloat, SpellsNumbersAsEveryParticipantDoes) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1000, "1000"},
        {987.5, "987.5"},
        {0, "0"},
        {-0.0, "-0"},
        {1e-5, "0.00001"},
        {1e-6, "0.000001"},
        {1e-7, "1e-7"},
        {1.5e-10, "1.5e-10"},
        {-2.5e-9, "-2.5e-9"},
        {1e-100, "1e-100"},
        {1e20, "100000000000000000000"},
        {1e21, "1e+21"},
        {1.5e300, "1.5e+300"},
        {1.2345678901234568e17, "123456789012345680"},
        {0.1, "0.1"},
        {-1.0 / 3, "-0.3333333333333333"},
        {10.0 + 1.0 / 6, "10.166666666666666"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonFloat(c.value), c.text) << c.text;
    }
}

TEST(JsonFloat, NoNumberForNaNOrInfinity) {
    // JSON has no number for NaN or the infinities, so both are spelled null.
    EXPECT_EQ(JsonFloat(std::numeric_limits<double>::quiet_NaN()), "null");
    EXPECT_EQ(JsonFloat(-std::numeric_limits<double>::infinity()), "null");
}

TEST(JsonFloat, MatchesTheReferenceOnEveryMagnitude) {
    std::ifstream in(std::string(ZARVOK_TEST_DATA_DIR) + "/json_float_vectors.json");
    ASSERT_TRUE(in);
    const auto vectors = nlohmann::json::parse(in);
    const auto& floats = vectors.at("floats");
    // Requiring thousands of entries keeps an empty or truncated vector file from passing.
    ASSERT_GT(floats.size(), 8000u);
    int mismatches = 0;
    for (const auto& entry : floats) {
        // The first field holds the double's bit pattern in hex, so the exact value is rebuilt.
        const double v = std::bit_cast<double>(std::stoull(entry[0].get<std::string>(), nullptr, 16));
        const std::string expected = entry[1].get<std::string>();
        // The text is also parsed back with strtod and must give the same bits, so the short
        // spelling never loses precision.
        const std::string got = JsonFloat(v);
        // Only the first ten mismatches are reported, but all are counted.
        if (got != expected && ++mismatches <= 10) {
            ADD_FAILURE() << entry[0] << ": " << got << " != " << expected;
        }
        // What is written reads back to the same bits.
        EXPECT_EQ(std::bit_cast<uint64_t>(std::strtod(got.c_str(), nullptr)), std::bit_cast<uint64_t>(v));
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace zarvok::utils
