#pragma once

#include <cstdint>
#include <vector>

#include "core2/ai/ai.h"
#include "core2/state/state.h"

namespace zarvok::core2::ai {

// Computer players for the seats of a game, seeded as the board seeds them
// (game seed + seat); types are 1 ("AI:1") or 2 ("AI:2").
std::vector<AI> MakePlayers(const std::vector<int>& types, int64_t gameSeed);

// One step of a game played by computer players alone: every playing seat's
// answer for the current phase, checked by the state, then the transition.
// An answer the state refuses is a programming error ("refused answer").
state::State PlayStep(const state::State& s, std::vector<AI>& players);

}  // namespace zarvok::core2::ai
