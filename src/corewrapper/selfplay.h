#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "corewrapper/wrapper.h"

namespace zarvok::corewrapper {

struct SelfPlayGame {
    std::unique_ptr<Wrapper> wrapper;
    int steps = 0;  // steps taken (the final kill at the step limit is not one)
};

// A game between computer players run as the offline screen runs one: the
// board's computer orders handed to SetBuffer, then TryStep, until the end;
// after maxSteps the players still in the game are removed together as a
// draw ("Drew"). Players are named P0, P1, ... with rating 0 and no clock.
SelfPlayGame PlaySelfGame(GameMode mode, int mapMode, const std::vector<int>& types, int64_t seed, int maxSteps);

// FNV-1a 64 of the bytes, as 16 lower-case hex digits.
std::string Fnv1a64Hex(const std::string& bytes);

}  // namespace zarvok::corewrapper
