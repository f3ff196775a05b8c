#pragma once

#include <optional>
#include <string>

#include "core2/state/state.h"

namespace zarvok::core2::state {

// What every state reached by the rules satisfies: owners are living players
// or nobody, a neutral node holds nothing and is no city, every living player
// holds its city (the only node of its that is a city and the only node that
// makes soldiers) and its territory hangs together with it, the counts are
// the sums over its nodes and the city makes exactly the missing soldiers,
// the dead have nothing left, the playing players are the ones the phase asks
// for, and a finished game has one winner or ends in a draw. (The winner
// keeps its nodes on the final map, with its counts cleared like every other
// finished player's.) Absent when all hold, else the first violation.
std::optional<std::string> FindInvariantViolation(const State& s);

}  // namespace zarvok::core2::state
