#pragma once

#include <cstdint>
#include <string>

namespace zarvok::core2::state {

// The phases of a One City game: after the negotiation every turn is a
// movement turn until at most one player is left. The names and texts keep
// their historical spelling: boards, saved games and the server show them.
enum class MoveType : uint8_t { Negotation = 0, Moves = 1, End = 2 };

// "Negotation", "Moves" or "End"; any other value is a programming error
// ("state doesn't exists").
std::string String(MoveType t);

}  // namespace zarvok::core2::state
