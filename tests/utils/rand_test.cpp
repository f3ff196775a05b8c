// The seeded generator against the sequences the game server's platform
// produces (tests/data/rand_vectors.json, written by tools/refvectors): every
// participant rebuilds the map and the computer players from the same seed.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "utils/errors.h"
#include "utils/rand.h"

namespace zarvok::utils {
namespace {

using nlohmann::json;

// Parses the vector file on the first call and keeps it in a function-local static, so every test
// shares one parse. The folder comes from the ZARVOK_TEST_DATA_DIR macro. If the file cannot be
// opened, the throw fails the calling test with a clear message rather than letting it compare
// against nothing.
const json& Vectors() {
    static const json vectors = [] {
        std::ifstream in(std::string(ZARVOK_TEST_DATA_DIR) + "/rand_vectors.json");
        if (!in) {
            throw std::runtime_error("cannot open rand_vectors.json");
        }
        return json::parse(in);
    }();
    return vectors;
}

// Refusing an empty "seeds" list keeps every per-seed loop below from passing with zero
// iterations.
const json& Seeds() {
    const json& seeds = Vectors().at("seeds");
    if (seeds.empty()) {
        throw std::runtime_error("rand_vectors.json holds no seeds");
    }
    return seeds;
}

// The fixture stores integers as decimal strings, so I64 of "-42" gives -42. std::stoll throws on
// text that is not a number or that overflows int64_t, and the throw fails the test.
int64_t I64(const json& v) { return std::stoll(v.get<std::string>()); }
// Reads a hexadecimal string as raw bits. Float64 results are compared through BitsOf as exact bit
// patterns, not by floating-point equality.
uint64_t Bits(const json& v) { return std::stoull(v.get<std::string>(), nullptr, 16); }
// std::bit_cast reinterprets the double's bytes as an integer, with no numeric conversion.
uint64_t BitsOf(double d) { return std::bit_cast<uint64_t>(d); }

std::vector<int64_t> I64s(const json& list) {
    std::vector<int64_t> out;
    for (const json& v : list) {
        out.push_back(I64(v));
    }
    return out;
}

// Calls draw exactly n times in order, and each call advances the generator. The element type is
// whatever draw returns, so EXPECT_EQ compiles only when it matches the fixture list's element
// type, e.g. uint32_t for Uint32.
template <typename Draw>
auto DrawN(std::size_t n, Draw&& draw) {
    std::vector<decltype(draw())> out;
    for (std::size_t i = 0; i < n; i++) {
        out.push_back(draw());
    }
    return out;
}

// Starts from the identity permutation and applies the swaps Shuffle asks for, e.g. n=3 starts as
// {0,1,2}. The result therefore pins down every index pair the generator chose. n sizes the
// vector, so it must not be negative.
std::vector<int64_t> Shuffled(Rand& r, int64_t n) {
    std::vector<int64_t> p(static_cast<std::size_t>(n));
    std::iota(p.begin(), p.end(), 0);
    r.Shuffle(n, [&p](int64_t i, int64_t j) { std::swap(p[i], p[j]); });
    return p;
}

// Each seed gets a fresh generator, and the whole "int63" list is compared as one sequence.
TEST(Rand, FreshGeneratorGivesTheReferenceInt63Sequence) {
    for (const json& s : Seeds()) {
        SCOPED_TRACE("seed " + s.at("seed").get<std::string>());
        const auto expected = I64s(s.at("int63"));
        Rand r(I64(s.at("seed")));
        EXPECT_EQ(DrawN(expected.size(), [&] { return r.Int63(); }), expected);
    }
}

// One generator serves all three lists. The Int31 list is checked from the state the last Uint32
// left, and Float64 from the state after Int31. A method that consumed a different number of raw
// values would shift every later comparison.
TEST(Rand, Uint32ThenInt31ThenFloat64ContinueOneSequence) {
    for (const json& s : Seeds()) {
        SCOPED_TRACE("seed " + s.at("seed").get<std::string>());
        Rand r(I64(s.at("seed")));
        const auto u32 = s.at("uint32").get<std::vector<uint32_t>>();
        EXPECT_EQ(DrawN(u32.size(), [&] { return r.Uint32(); }), u32);
        const auto i31 = s.at("int31").get<std::vector<int32_t>>();
        EXPECT_EQ(DrawN(i31.size(), [&] { return r.Int31(); }), i31);
        std::vector<uint64_t> f64;
        for (const json& v : s.at("float64")) {
            f64.push_back(Bits(v));
        }
        EXPECT_EQ(DrawN(f64.size(), [&] { return BitsOf(r.Float64()); }), f64);
    }
}

// Each bound gets its own generator built from the same seed, so the lists for different bounds do
// not depend on each other or on their order in the file.
TEST(Rand, BoundedDrawsMatchForEveryBound) {
    // Small bounds, bounds with heavy rejection (2^30+1, 2^62+1), powers of
    // two, and Intn bounds on both sides of 2^31-1.
    for (const json& s : Seeds()) {
        const int64_t seed = I64(s.at("seed"));
        for (const json& b : s.at("int31n")) {
            SCOPED_TRACE("seed " + s.at("seed").get<std::string>() + " Int31n " + b.at("n").get<std::string>());
            // Int31n takes an int32_t, so the bound is narrowed here; fixture bounds for this list
            // have to fit in 32 bits.
            const auto n = static_cast<int32_t>(I64(b.at("n")));
            const auto expected = b.at("values").get<std::vector<int32_t>>();
            Rand r(seed);
            EXPECT_EQ(DrawN(expected.size(), [&] { return r.Int31n(n); }), expected);
        }
        for (const json& b : s.at("intn")) {
            SCOPED_TRACE("seed " + s.at("seed").get<std::string>() + " Intn " + b.at("n").get<std::string>());
            const int64_t n = I64(b.at("n"));
            const auto expected = I64s(b.at("values"));
            Rand r(seed);
            EXPECT_EQ(DrawN(expected.size(), [&] { return r.Intn(n); }), expected);
        }
        for (const json& b : s.at("int63n")) {
            SCOPED_TRACE("seed " + s.at("seed").get<std::string>() + " Int63n " + b.at("n").get<std::string>());
            const int64_t n = I64(b.at("n"));
            const auto expected = I64s(b.at("values"));
            Rand r(seed);
            EXPECT_EQ(DrawN(expected.size(), [&] { return r.Int63n(n); }), expected);
        }
    }
}

// Lengths 0, 1, 2 and so on come from one generator, so the list for length n is compared after
// all shorter shuffles have used their draws. ASSERT stops at the first mismatch because later
// lengths continue from that state.
TEST(Rand, ShufflesOfGrowingLengthFromOneGeneratorMatch) {
    for (const json& s : Seeds()) {
        SCOPED_TRACE("seed " + s.at("seed").get<std::string>());
        Rand r(I64(s.at("seed")));
        const json& perms = s.at("shuffle");
        for (std::size_t n = 0; n < perms.size(); n++) {
            const auto expected = perms[n].get<std::vector<int64_t>>();
            ASSERT_EQ(Shuffled(r, static_cast<int64_t>(n)), expected) << "length " << n;
        }
    }
}

// Thrown out of a swap function to stop a shuffle too long to finish.
struct StopShuffle {};

// The callback records each swap and throws StopShuffle once it holds as many pairs as the fixture
// lists. The throw leaves Shuffle, so only the first swaps of a length too long to finish are
// compared.
TEST(Rand, FirstSwapsOfLongShufflesMatch) {
    // Lengths above 2^31 draw through Int63n first; 1431655766 makes the
    // multiply-shift draw reject about a third of its raw values.
    for (const json& s : Seeds()) {
        for (const json& l : s.at("long_shuffle")) {
            SCOPED_TRACE("seed " + s.at("seed").get<std::string>() + " length " + l.at("n").get<std::string>());
            std::vector<std::pair<int64_t, int64_t>> expected;
            for (const json& sw : l.at("swaps")) {
                expected.emplace_back(I64(sw.at(0)), I64(sw.at(1)));
            }
            // With an empty list the size check could never match after a push, and the shuffle
            // would run to its full length.
            ASSERT_FALSE(expected.empty());
            std::vector<std::pair<int64_t, int64_t>> got;
            Rand r(I64(s.at("seed")));
            // Only StopShuffle is swallowed; any other exception from Shuffle still fails the
            // test.
            try {
                r.Shuffle(I64(l.at("n")), [&](int64_t i, int64_t j) {
                    got.emplace_back(i, j);
                    if (got.size() == expected.size()) {
                        throw StopShuffle{};
                    }
                });
            } catch (const StopShuffle&) {
            }
            EXPECT_EQ(got, expected);
        }
    }
}

// Replays a recorded sequence of mixed calls on one generator. Each step must match before the
// next is tried, since all later steps depend on the state it leaves.
TEST(Rand, InterleavedOperationsStayInStep) {
    for (const json& s : Seeds()) {
        SCOPED_TRACE("seed " + s.at("seed").get<std::string>());
        Rand r(I64(s.at("seed")));
        const json& steps = s.at("mixed");
        for (std::size_t k = 0; k < steps.size(); k++) {
            const json& step = steps[k];
            const auto op = step.at("op").get<std::string>();
            SCOPED_TRACE("step " + std::to_string(k) + " " + op);
            if (op == "shuffle") {
                ASSERT_EQ(Shuffled(r, I64(step.at("n"))), step.at("perm").get<std::vector<int64_t>>());
            } else if (op == "float64") {
                ASSERT_EQ(BitsOf(r.Float64()), Bits(step.at("value")));
            } else {
                // Integer results, including uint32 and int31, are widened to int64_t and compared
                // with the decimal string the step holds.
                int64_t got = 0;
                if (op == "int63") {
                    got = r.Int63();
                } else if (op == "uint32") {
                    got = r.Uint32();
                } else if (op == "int31") {
                    got = r.Int31();
                } else if (op == "intn") {
                    got = r.Intn(I64(step.at("n")));
                } else if (op == "int31n") {
                    got = r.Int31n(static_cast<int32_t>(I64(step.at("n"))));
                } else if (op == "int63n") {
                    got = r.Int63n(I64(step.at("n")));
                } else {
                    // FAIL() returns from the test body, so a misspelt operation in the fixture
                    // stops the replay instead of being skipped.
                    FAIL() << "unknown operation in the fixture: " << op;
                }
                ASSERT_EQ(got, I64(step.at("value")));
            }
        }
    }
}

// Entries are [seed, value] pairs of decimal strings. Only the first Int63 of a freshly built
// generator is compared for each seed.
TEST(Rand, FirstInt63AfterSeedingMatchesForManySeeds) {
    // Seeds -1000..1000, around multiples of 2^31-1 (which seed like 0),
    // powers of two and the int64 extremes.
    const json& pairs = Vectors().at("first_int63");
    ASSERT_FALSE(pairs.empty());
    for (const json& p : pairs) {
        const int64_t seed = I64(p.at(0));
        EXPECT_EQ(Rand(seed).Int63(), I64(p.at(1))) << "seed " << seed;
    }
}

// Seed on an existing generator must give the same ten values as constructing with that seed.
TEST(Rand, ReseedingRestartsTheSequence) {
    Rand r(42);
    const auto first = DrawN(10, [&] { return r.Int63(); });
    r.Seed(42);
    EXPECT_EQ(DrawN(10, [&] { return r.Int63(); }), first);
}

// Passes only if call throws ProgrammingError with exactly this message. A normal return records a
// failure, and any other exception type escapes and fails the test.
void ExpectProgrammingError(const std::function<void()>& call, const std::string& text) {
    try {
        call();
        ADD_FAILURE() << "no error, expected \"" << text << "\"";
    } catch (const ProgrammingError& e) {
        EXPECT_EQ(std::string(e.what()), text);
    }
}

// Zero, minus one and the most negative value are all refused for each bounded draw. Shuffle is
// refused only for -1 here; length 0 is used in the shuffle test above.
TEST(Rand, NonPositiveBoundsAreProgrammingErrors) {
    Rand r(1);
    for (int64_t n : {int64_t{0}, int64_t{-1}, INT64_MIN}) {
        SCOPED_TRACE(n);
        ExpectProgrammingError([&] { r.Int63n(n); }, "invalid argument to Int63n");
        ExpectProgrammingError([&] { r.Intn(n); }, "invalid argument to Intn");
    }
    for (int32_t n : {0, -1, INT32_MIN}) {
        SCOPED_TRACE(n);
        ExpectProgrammingError([&] { r.Int31n(n); }, "invalid argument to Int31n");
    }
    ExpectProgrammingError([&] { r.Shuffle(-1, [](int64_t, int64_t) {}); }, "invalid argument to Shuffle");
}

}  // namespace
}  // namespace zarvok::utils
