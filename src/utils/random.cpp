#include "utils/random.h"

#include <chrono>
#include <functional>
#include <thread>

#include "utils/errors.h"

namespace zarvok::utils {

int64_t NextSeed(int64_t seed) { return Rand(seed).Int63(); }

double RandomFloat(Rand& r, double min, double max) {
    if (min >= max) {
        throw ProgrammingError("wrong args");
    }
    return min + (max - min) * r.Float64();
}

double RandomFloat2(double min, double max) { return min + (max - min) * GlobalRand().Float64(); }

Rand& GlobalRand() {
    // One per thread, so that a background task can never race the game thread.
    thread_local Rand global(std::chrono::steady_clock::now().time_since_epoch().count() ^
                             static_cast<int64_t>(std::hash<std::thread::id>{}(std::this_thread::get_id())));
    return global;
}

}  // namespace zarvok::utils
