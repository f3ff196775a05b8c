#pragma once

#include <vector>

#include "core1/state/state.h"
#include "utils/rand.h"

namespace zarvok::core1::state {

// Random valid orders of one player for the current phase, for games played by
// code (self-play, tests, benchmarks). Every order passes the phase's check.

// As many nodes as players take part, pairwise at least the start distance
// apart. The table guarantees that random picks succeed often; a map on which
// thousands of attempts fail is a programming error ("no negotiation order").
std::vector<int> RandomNegotiationOrder(const State& s, utils::Rand& rnd);
// Each soldier of the player's nodes leaves with probability moveShare for a
// random neighbour; now and then the staying soldiers are ordered to stay.
SoldierMoves RandomMoveOrder(const State& s, int pid, utils::Rand& rnd, double moveShare);
// One node of the player.
int RandomTerritoryOrder(const State& s, int pid, utils::Rand& rnd);
// Exactly as many nodes of the player as it may still build soldiers.
std::vector<int> RandomSoldiersOrder(const State& s, int pid, utils::Rand& rnd);

}  // namespace zarvok::core1::state
