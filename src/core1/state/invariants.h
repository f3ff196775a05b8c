#pragma once

#include <optional>
#include <string>

#include "core1/state/state.h"

namespace zarvok::core1::state {

// What every state reached by the rules satisfies: owners are living players
// or nobody, a neutral node holds nothing, the players' counts are the sums over
// their nodes, the dead have nothing left, the playing players are the ones the
// phase asks for, and a finished game has one winner or ends in a draw. (The
// winner keeps its nodes on the final map, with its counts cleared like every
// other finished player's.) Absent when all hold, else the first violation.
std::optional<std::string> FindInvariantViolation(const State& s);

}  // namespace zarvok::core1::state
