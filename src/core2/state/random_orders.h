#pragma once

#include "core2/state/state.h"
#include "corecommon/random_orders.h"

namespace zarvok::core2::state {

// Random valid orders of one player, for games played by code (tests,
// benchmarks), as both rule sets draw them: every order passes the phase's
// check.
using corecommon::RandomMoveOrder;
using corecommon::RandomNegotiationOrder;

}  // namespace zarvok::core2::state
