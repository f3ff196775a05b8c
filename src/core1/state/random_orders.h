#pragma once

#include <vector>

#include "core1/state/state.h"
#include "corecommon/random_orders.h"
#include "utils/rand.h"

namespace zarvok::core1::state {

// Random valid orders of one player for the current phase, for games played by
// code (self-play, tests, benchmarks). Every order passes the phase's check.

// Negotiation and movement orders as both rule sets draw them.
using corecommon::RandomMoveOrder;
using corecommon::RandomNegotiationOrder;
// One node of the player.
int RandomTerritoryOrder(const State& s, int pid, utils::Rand& rnd);
// Exactly as many nodes of the player as it may still build soldiers.
std::vector<int> RandomSoldiersOrder(const State& s, int pid, utils::Rand& rnd);

}  // namespace zarvok::core1::state
