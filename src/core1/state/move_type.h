#pragma once

#include <cstdint>
#include <string>

namespace zarvok::core1::state {

// The phases of a Classic game. The names and texts keep their historical
// spelling: boards, saved games and the server show them as they are.
enum class MoveType : uint8_t { Negotation = 0, Moves = 1, Territory = 2, Soldiers = 3, End = 4 };

// "Negotation", "Moves", "Territory", "Soldiers" or "End"; any other value is a
// programming error ("state doesn't exists").
std::string String(MoveType t);

}  // namespace zarvok::core1::state
