#pragma once

#include <vector>

#include "core2/state/state.h"
#include "utils/rand.h"

namespace zarvok::core2::state {

// Random valid orders of one player, for games played by code (tests,
// benchmarks). Every order passes the phase's check.

// As many nodes as players take part, pairwise at least the start distance
// apart; a map on which thousands of attempts fail is a programming error
// ("no negotiation order").
std::vector<int> RandomNegotiationOrder(const State& s, utils::Rand& rnd);
// Each soldier of the player's nodes leaves with probability moveShare for a
// random neighbour; now and then the staying soldiers are ordered to stay.
SoldierMoves RandomMoveOrder(const State& s, int pid, utils::Rand& rnd, double moveShare);

}  // namespace zarvok::core2::state
