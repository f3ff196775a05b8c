/*
 * Creates seeded computer players from the battery and advances a computer-only game one phase at
 * a time, handing each phase to the shared step helpers.
 */
#include "core2/ai/selfplay.h"

#include <cstddef>

#include "utils/errors.h"

namespace zarvok::core2::ai {

std::vector<AI> MakePlayers(const std::vector<int>& types, int64_t gameSeed) {
    return corecommon::MakePlayersOf<AI>(types, gameSeed, AIBattery());
}

state::State PlayStep(const state::State& s, std::vector<AI>& players) {
    switch (s.MoveType) {
        case state::MoveType::Negotation:
            return corecommon::PlayNegotiationStep(s, players);
        case state::MoveType::Moves:
            return corecommon::PlayMovesStep(s, players);
        case state::MoveType::End:
            break;
    }
    // Reached only from End, so a self-play loop must stop once the state reports End.
    throw ProgrammingError("End of game");
}

}  // namespace zarvok::core2::ai
