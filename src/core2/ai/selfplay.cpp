#include "core2/ai/selfplay.h"

#include <cstddef>
#include <map>

#include "utils/errors.h"

namespace zarvok::core2::ai {

std::vector<AI> MakePlayers(const std::vector<int>& types, int64_t gameSeed) {
    std::vector<AI> players;
    const auto& battery = AIBattery();
    for (std::size_t seat = 0; seat < types.size(); seat++) {
        if (types[seat] < 1 || types[seat] > static_cast<int>(battery.size())) {
            throw ProgrammingError("no such option");
        }
        AI ai = battery[static_cast<std::size_t>(types[seat] - 1)]();
        ai.Init(static_cast<int>(seat),
                static_cast<int64_t>(static_cast<uint64_t>(gameSeed) + static_cast<uint64_t>(seat)));
        players.push_back(std::move(ai));
    }
    return players;
}

state::State PlayStep(const state::State& s, std::vector<AI>& players) {
    switch (s.MoveType) {
        case state::MoveType::Negotation: {
            std::map<int, std::vector<int>> orders;
            for (int pid : s.Playing()) {
                orders[pid] = players[static_cast<std::size_t>(pid)].Negotation(s);
                if (!s.CheckNegotationInput(pid, orders[pid])) {
                    throw ProgrammingError("refused answer");
                }
            }
            return s.Negotation(orders);
        }
        case state::MoveType::Moves: {
            std::map<int, coreutils::Moves> orders;
            for (int pid : s.Playing()) {
                orders[pid] = players[static_cast<std::size_t>(pid)].Moves(s);
                if (!s.CheckMoveInput(pid, orders[pid])) {
                    throw ProgrammingError("refused answer");
                }
            }
            return s.Move(orders);
        }
        case state::MoveType::End:
            break;
    }
    throw ProgrammingError("End of game");
}

}  // namespace zarvok::core2::ai
