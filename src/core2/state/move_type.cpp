/*
 * Gives each MoveType its display name.
 */
#include "core2/state/move_type.h"

#include "utils/errors.h"

namespace zarvok::core2::state {

std::string String(MoveType t) {
    switch (t) {
        case MoveType::Negotation:
            return "Negotation";
        case MoveType::Moves:
            return "Moves";
        case MoveType::End:
            return "End";
    }
    // Reached only for a value outside the three enumerators, such as one cast from a stored byte.
    throw ProgrammingError("state doesn't exists");
}

}  // namespace zarvok::core2::state
