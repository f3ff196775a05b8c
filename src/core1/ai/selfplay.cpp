/*
 * Plays computer players against each other one step at a time. MakePlayers builds each seat from
 * the battery and the game seed. PlayStep asks every playing seat for its answer in the current
 * phase and applies them all together. Negotiation and moves go through shared helpers. Territory
 * and soldier answers are checked first, and a refused answer throws ProgrammingError.
 */
#include "core1/ai/selfplay.h"

#include <map>

namespace zarvok::core1::ai {

std::vector<AI> MakePlayers(const std::vector<int>& types, int64_t gameSeed) {
    return corecommon::MakePlayersOf<AI>(types, gameSeed, AIBattery());
}

namespace {
[[noreturn]] void refused() { throw ProgrammingError("refused answer"); }
}  // namespace

state::State PlayStep(const state::State& s, std::vector<AI>& players) {
    switch (s.MoveType) {
        case state::MoveType::Negotation:
            return corecommon::PlayNegotiationStep(s, players);
        case state::MoveType::Moves:
            return corecommon::PlayMovesStep(s, players);
        case state::MoveType::Territory: {
            std::map<int, int> orders;
            for (int pid : s.Playing()) {
                // Players are indexed by seat id, so the vector needs an entry for every id in
                // Playing().
                orders[pid] = players[static_cast<std::size_t>(pid)].Territory(s);
                if (!s.CheckTerritoryInput(pid, orders[pid])) refused();
            }
            return s.Territory(orders);
        }
        case state::MoveType::Soldiers: {
            std::map<int, std::vector<int>> orders;
            for (int pid : s.Playing()) {
                orders[pid] = players[static_cast<std::size_t>(pid)].Soldiers(s);
                if (!s.CheckSoldiersInput(pid, orders[pid])) refused();
            }
            return s.Soldiers(orders);
        }
        case state::MoveType::End:
            break;
    }
    // The End phase, or any value not handled above, cannot be played.
    throw ProgrammingError("End of game");
}

}  // namespace zarvok::core1::ai
