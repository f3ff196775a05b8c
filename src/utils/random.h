#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "utils/rand.h"

namespace zarvok::utils {

// Fisher-Yates with Intn(i + 1) for i from the last index down to 1. This is
// the rules' list shuffle; it draws differently from Rand::Shuffle.
template <typename T>
void Shuffle(Rand& rnd, std::vector<T>& list) {
    for (int64_t i = static_cast<int64_t>(list.size()) - 1; i > 0; i--) {
        const int64_t j = rnd.Intn(i + 1);
        std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
    }
}

// The first Int63 of a generator seeded with seed: chains the seeds of
// successive games.
int64_t NextSeed(int64_t seed);

// min + (max - min) * Float64; min >= max is a programming error ("wrong args").
double RandomFloat(Rand& r, double min, double max);
// The same on the process-wide generator, without the argument test.
double RandomFloat2(double min, double max);

// The process-wide generator (no peer shares its values); one instance per thread.
Rand& GlobalRand();

}  // namespace zarvok::utils
