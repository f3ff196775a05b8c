#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core1/ai/ai.h"
#include "core1/board/board.h"
#include "corewrapper/wrapper.h"

namespace zarvok::corewrapper::testing {

// A Classic game of humans on the small preset, named A, B, C, ...
inline std::unique_ptr<Wrapper> humans(int players, TimeMode mode = TimeMode::Inf, int time = 0, int increment = 0,
                                       int64_t seed = 5) {
    std::vector<std::string> names;
    for (int i = 0; i < players; i++) names.push_back(std::string(1, static_cast<char>('A' + i)));
    return newWrapper(GameMode::CityLess, 10, seed, names, std::vector<double>(players, 10.0),
                      std::vector<int>(players, 0), mode, time, increment);
}

// A valid order of the player for the current phase, as a computer player
// would give it.
inline std::string orderFor(Wrapper& w, int pid) {
    auto* board = w.Classic();
    const auto& s = board->Current();
    core1::ai::AI ai = core1::ai::AIBattery()[0]();
    ai.Init(pid, 1000 + w.TurnCounter() * 10 + pid);
    switch (s.MoveType) {
        case core1::state::MoveType::Negotation:
            return coreutils::NidsToStr(ai.Negotation(s));
        case core1::state::MoveType::Moves:
            return coreutils::MovesToStr(ai.Moves(s));
        case core1::state::MoveType::Territory:
            return coreutils::NidToStr(ai.Territory(s));
        case core1::state::MoveType::Soldiers:
            return coreutils::NidsToStr(ai.Soldiers(s));
        default:
            return "";
    }
}

// Every playing player submits; the step happens.
inline void everyoneSubmits(Wrapper& w) {
    for (Player* p : std::vector<Player*>(w.AlivePlayers().begin(), w.AlivePlayers().end())) {
        if (p->State() == PlayerState::Playing && !p->SetBuffer(orderFor(w, p->Id()))) {
            throw std::logic_error("refused order");
        }
    }
}

}  // namespace zarvok::corewrapper::testing
