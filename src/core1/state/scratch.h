#pragma once

#include <cstdint>
#include <vector>

#include "core1/state/state.h"

namespace zarvok::core1::state {

// Working memory of the transitions, kept per thread so that the computer
// players' search (one thread per answer) resolves moves without allocating.
struct Scratch {
    std::vector<uint8_t> mark;  // per node
    std::vector<int> stack;
    std::vector<SoldierMove> moves;
    std::vector<int> order;
};

Scratch& ThreadScratch();

// Marks (mark[n] = 1) the nodes of nid's owner connected to nid, the same set
// DfsByOwner visits from nid; mark must hold zeros for those nodes before.
// Returns how many nodes it marked.
int MarkOwnerComponent(const State& s, int nid, std::vector<uint8_t>& mark, std::vector<int>& stack);

}  // namespace zarvok::core1::state
