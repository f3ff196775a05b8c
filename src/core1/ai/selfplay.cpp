#include "core1/ai/selfplay.h"

#include <map>

namespace zarvok::core1::ai {

std::vector<AI> MakePlayers(const std::vector<int>& types, int64_t gameSeed) {
    std::vector<AI> players;
    for (std::size_t seat = 0; seat < types.size(); seat++) {
        const auto& battery = AIBattery();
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

namespace {
[[noreturn]] void refused() { throw ProgrammingError("refused answer"); }
}  // namespace

state::State PlayStep(const state::State& s, std::vector<AI>& players) {
    switch (s.MoveType) {
        case state::MoveType::Negotation: {
            std::map<int, std::vector<int>> orders;
            for (int pid : s.Playing()) {
                orders[pid] = players[static_cast<std::size_t>(pid)].Negotation(s);
                if (!s.CheckNegotationInput(pid, orders[pid])) refused();
            }
            return s.Negotation(orders);
        }
        case state::MoveType::Moves: {
            std::map<int, coreutils::Moves> orders;
            for (int pid : s.Playing()) {
                orders[pid] = players[static_cast<std::size_t>(pid)].Moves(s);
                if (!s.CheckMoveInput(pid, orders[pid])) refused();
            }
            return s.Move(orders);
        }
        case state::MoveType::Territory: {
            std::map<int, int> orders;
            for (int pid : s.Playing()) {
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
    throw ProgrammingError("End of game");
}

}  // namespace zarvok::core1::ai
