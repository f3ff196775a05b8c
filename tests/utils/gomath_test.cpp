// The trigonometric functions against the values the game server's platform
// computes (tests/data/gomath_vectors.json, written by tools/refvectors): map
// generation compares angles and distances built from them, so one differing
// last bit would give a different map.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "utils/gomath.h"

namespace zarvok::utils::gomath {
namespace {

using nlohmann::json;

const json& Vectors() {
    static const json vectors = [] {
        std::ifstream in(std::string(ZARVOK_TEST_DATA_DIR) + "/gomath_vectors.json");
        if (!in) {
            throw std::runtime_error("cannot open gomath_vectors.json");
        }
        return json::parse(in);
    }();
    return vectors;
}

uint64_t Bits(const json& v) { return std::stoull(v.get<std::string>(), nullptr, 16); }

std::string Hex(uint64_t bits) {
    std::ostringstream out;
    out << std::hex << bits;
    return out.str();
}

// Equal bit patterns, or both NaN: the payload of a NaN carries no meaning.
bool SameResult(uint64_t got, uint64_t want) {
    return got == want || (std::isnan(std::bit_cast<double>(got)) && std::isnan(std::bit_cast<double>(want)));
}

struct Function {
    const char* name;
    double (*f)(double);
};

void PrintTo(const Function& fn, std::ostream* os) { *os << fn.name; }

class GoMathVectors : public testing::TestWithParam<Function> {};

TEST_P(GoMathVectors, EveryRecordedArgumentGivesTheReferenceBits) {
    const Function fn = GetParam();
    int checked = 0;
    int mismatches = 0;
    std::string examples;
    for (const char* set : {"trig", "unit"}) {
        const auto columns = Vectors().at(std::string(set) + "_columns").get<std::vector<std::string>>();
        std::size_t col = 0;
        for (std::size_t c = 1; c < columns.size(); c++) {
            if (columns[c] == fn.name) {
                col = c;
            }
        }
        if (col == 0) {
            continue;  // this function has no values in this set
        }
        for (const json& row : Vectors().at(set)) {
            const uint64_t x = Bits(row.at(0));
            const uint64_t want = Bits(row.at(col));
            const uint64_t got = std::bit_cast<uint64_t>(fn.f(std::bit_cast<double>(x)));
            checked++;
            if (!SameResult(got, want)) {
                if (mismatches++ < 10) {
                    examples += "\n  " + std::string(fn.name) + "(" + Hex(x) + ") = " + Hex(got) + ", want " + Hex(want);
                }
            }
        }
    }
    EXPECT_GT(checked, 10000) << "too few reference values for " << fn.name;
    EXPECT_EQ(mismatches, 0) << "of " << checked << " values:" << examples;
}

INSTANTIATE_TEST_SUITE_P(Functions, GoMathVectors,
                         testing::Values(Function{"sin", Sin}, Function{"cos", Cos}, Function{"asin", Asin},
                                         Function{"acos", Acos}, Function{"atan", Atan}),
                         [](const testing::TestParamInfo<Function>& info) { return std::string(info.param.name); });

// The special cases, spelled out: the sign of zero survives where the
// reference keeps it, and arguments outside the domain give NaN.
TEST(GoMath, SpecialArguments) {
    const double inf = INFINITY;
    const double nan = NAN;
    const double halfPi = Pi / 2;
    struct Case {
        const char* what;
        double got;
        double want;
    };
    const Case cases[] = {
        {"Sin(+0)", Sin(0.0), 0.0},
        {"Sin(-0)", Sin(-0.0), -0.0},
        {"Sin(+Inf)", Sin(inf), nan},
        {"Sin(NaN)", Sin(nan), nan},
        {"Cos(-0)", Cos(-0.0), 1.0},
        {"Cos(-Inf)", Cos(-inf), nan},
        {"Asin(-0)", Asin(-0.0), -0.0},
        {"Asin(1)", Asin(1.0), halfPi},
        {"Asin(-1)", Asin(-1.0), -halfPi},
        {"Asin(1.0000001)", Asin(1.0000001), nan},
        {"Asin(-2)", Asin(-2.0), nan},
        {"Acos(1)", Acos(1.0), 0.0},
        {"Acos(2)", Acos(2.0), nan},
        {"Atan(-0)", Atan(-0.0), -0.0},
        {"Atan(+Inf)", Atan(inf), halfPi},
        {"Atan(-Inf)", Atan(-inf), -halfPi},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SameResult(std::bit_cast<uint64_t>(c.got), std::bit_cast<uint64_t>(c.want)))
            << c.what << " = " << c.got << ", want " << c.want;
    }
}

}  // namespace
}  // namespace zarvok::utils::gomath
