#pragma once

#include <cstdint>
#include <vector>

#include "corecommon/soldier_moves.h"

namespace zarvok::corecommon {

// Working memory of the transitions, kept per thread so that the computer
// players' search (one thread per answer) resolves moves without allocating.
struct Scratch {
    std::vector<uint8_t> mark;  // per node
    std::vector<int> stack;
    std::vector<SoldierMove> moves;
};

Scratch& ThreadScratch();

}  // namespace zarvok::corecommon
