#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace zarvok::utils {

// The seeded generator that every participant of a game shares: an additive
// lagged Fibonacci source (607 words, tap 273) with the reference platform's
// seeding and derived operations, so that the same seed yields the same values
// here, on the game server and in every other client.
class Rand {
public:
    explicit Rand(int64_t seed);

    void Seed(int64_t seed);

    uint64_t Uint64();
    int64_t Int63();
    uint32_t Uint32();
    int32_t Int31();
    // Uniform in [0, n); n <= 0 is a programming error.
    int32_t Int31n(int32_t n);
    int64_t Int63n(int64_t n);
    int64_t Intn(int64_t n);
    // Uniform in [0, 1); a draw that would round to 1 is drawn again.
    double Float64();
    // The generator's own shuffle: Fisher-Yates driven by the multiply-shift
    // bounded draw, calling swap(i, j) for i from n-1 down to 1.
    template <typename Swap>
    void Shuffle(int64_t n, Swap&& swap);

private:
    int32_t int31nLemire(int32_t n);

    static constexpr int kLen = 607;
    static constexpr int kTap = 273;
    int tap_ = 0;
    int feed_ = 0;
    std::array<int64_t, kLen> vec_{};
};

void ShuffleArgumentError();

template <typename Swap>
void Rand::Shuffle(int64_t n, Swap&& swap) {
    if (n < 0) {
        ShuffleArgumentError();
    }
    int64_t i = n - 1;
    for (; i > int64_t{(1LL << 31) - 1 - 1}; i--) {
        int64_t j = Int63n(i + 1);
        swap(i, j);
    }
    for (; i > 0; i--) {
        int64_t j = int31nLemire(static_cast<int32_t>(i + 1));
        swap(i, j);
    }
}

}  // namespace zarvok::utils
