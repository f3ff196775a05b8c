/*
 * Implements Rand: Seed fills the 607-word state from a 31-bit multiplicative generator mixed with
 * a fixed table, Uint64 adds two lagged words, and the other draws derive from Uint64 by masking,
 * shifting or rejection.
 */
#include "utils/rand.h"

#include "utils/errors.h"

namespace zarvok::utils {

namespace {

constexpr int64_t kCooked[607] = {
#include "utils/rand_cooked.inc"
};

constexpr int32_t kInt32Max = 2147483647;

// One step of the 48271 multiplicative generator (Schrage's method).
int32_t seedrand(int32_t x) {
    constexpr int32_t A = 48271;
    constexpr int32_t Q = 44488;
    constexpr int32_t R = 3399;
    // With Q and R the quotient and remainder of 2^31 - 1 by A, neither A * lo nor R * hi can
    // overflow int32.
    int32_t hi = x / Q;
    int32_t lo = x % Q;
    x = A * lo - R * hi;
    if (x < 0) {
        x += kInt32Max;
    }
    return x;
}

}  // namespace

void ShuffleArgumentError() { throw ProgrammingError("invalid argument to Shuffle"); }

Rand::Rand(int64_t seed) { Seed(seed); }

void Rand::Seed(int64_t seed) {
    tap_ = 0;
    feed_ = kLen - kTap;
    // Reduces the seed into [1, 2^31 - 2]; 0 is replaced because the multiplicative step would
    // keep it at 0 forever.
    seed = seed % kInt32Max;
    if (seed < 0) {
        seed += kInt32Max;
    }
    if (seed == 0) {
        seed = 89482311;
    }
    int32_t x = static_cast<int32_t>(seed);
    // Twenty warm-up steps are discarded; each word then takes three steps shifted by 40, 20 and 0
    // bits, XORed with its table entry.
    for (int i = -20; i < kLen; i++) {
        x = seedrand(x);
        if (i >= 0) {
            uint64_t u = static_cast<uint64_t>(static_cast<int64_t>(x)) << 40;
            x = seedrand(x);
            u ^= static_cast<uint64_t>(static_cast<int64_t>(x)) << 20;
            x = seedrand(x);
            u ^= static_cast<uint64_t>(static_cast<int64_t>(x));
            u ^= static_cast<uint64_t>(kCooked[i]);
            vec_[i] = static_cast<int64_t>(u);
        }
    }
}

uint64_t Rand::Uint64() {
    // Starting from tap 0 and feed 334, both indexes walk down and wrap, keeping tap 273 ahead of
    // feed modulo 607; the sum overwrites the feed word.
    if (--tap_ < 0) {
        tap_ += kLen;
    }
    if (--feed_ < 0) {
        feed_ += kLen;
    }
    // Wrapping addition of the two lagged words.
    uint64_t x = static_cast<uint64_t>(vec_[feed_]) + static_cast<uint64_t>(vec_[tap_]);
    vec_[feed_] = static_cast<int64_t>(x);
    return x;
}

int64_t Rand::Int63() { return static_cast<int64_t>(Uint64() & ((uint64_t{1} << 63) - 1)); }

uint32_t Rand::Uint32() { return static_cast<uint32_t>(Int63() >> 31); }

int32_t Rand::Int31() { return static_cast<int32_t>(Int63() >> 32); }

int64_t Rand::Int63n(int64_t n) {
    if (n <= 0) {
        throw ProgrammingError("invalid argument to Int63n");
    }
    if ((n & (n - 1)) == 0) {
        return Int63() & (n - 1);
    }
    const uint64_t top = uint64_t{1} << 63;
    // Draws above max are redone so that v % n is uniform; for n = 3, 2^63 % 3 = 2, so max = 2^63
    // - 3.
    const int64_t max = static_cast<int64_t>(top - 1 - top % static_cast<uint64_t>(n));
    int64_t v = Int63();
    while (v > max) {
        v = Int63();
    }
    return v % n;
}

int32_t Rand::Int31n(int32_t n) {
    if (n <= 0) {
        throw ProgrammingError("invalid argument to Int31n");
    }
    if ((n & (n - 1)) == 0) {
        return Int31() & (n - 1);
    }
    const uint32_t top = uint32_t{1} << 31;
    const int32_t max = static_cast<int32_t>(top - 1 - top % static_cast<uint32_t>(n));
    int32_t v = Int31();
    while (v > max) {
        v = Int31();
    }
    return v % n;
}

int64_t Rand::Intn(int64_t n) {
    if (n <= 0) {
        throw ProgrammingError("invalid argument to Intn");
    }
    if (n <= kInt32Max) {
        return Int31n(static_cast<int32_t>(n));
    }
    return Int63n(n);
}

double Rand::Float64() {
    for (;;) {
        // Large Int63 values can round to exactly 1.0 after dividing by 2^63; those are redrawn.
        double f = static_cast<double>(Int63()) / 9223372036854775808.0;
        if (f != 1.0) {
            return f;
        }
    }
}

int32_t Rand::int31nLemire(int32_t n) {
    uint32_t v = Uint32();
    uint64_t prod = static_cast<uint64_t>(v) * static_cast<uint64_t>(n);
    uint32_t low = static_cast<uint32_t>(prod);
    // The result is the high half of v * n; only a low half below n can bias it, and then draws
    // whose low half is under 2^32 % n are redone.
    if (low < static_cast<uint32_t>(n)) {
        uint32_t thresh = static_cast<uint32_t>(-static_cast<uint32_t>(n)) % static_cast<uint32_t>(n);
        while (low < thresh) {
            v = Uint32();
            prod = static_cast<uint64_t>(v) * static_cast<uint64_t>(n);
            low = static_cast<uint32_t>(prod);
        }
    }
    return static_cast<int32_t>(prod >> 32);
}

}  // namespace zarvok::utils
