#pragma once

// Games in the middle of their course for the game screen's benchmarks and
// screenshots: computer players play a seeded game up to a movement phase,
// and the user's seat plans moves as a player would, by dragging.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core1/board/board.h"
#include "core2/board/board.h"
#include "corewrapper/selfplay.h"
#include "corewrapper/wrapper.h"
#include "game/core_interface.h"

namespace zarvok::game::scenarios {

inline bool InMovement(const corewrapper::Wrapper& w) {
    if (const auto* b = w.Classic()) return b->Current().MoveType == core1::state::MoveType::Moves;
    return w.OneCity()->Current().MoveType == core2::state::MoveType::Moves;
}

// Whether the step into the current state was a movement (its planned moves
// are drawn as help arrows).
inline bool AfterMovement(const corewrapper::Wrapper& w) {
    if (const auto* b = w.Classic()) return !b->Transitions().empty() && b->Transitions().back().moves.has_value();
    const auto* b = w.OneCity();
    return !b->Transitions().empty() && b->Transitions().back().moves.has_value();
}

inline const std::vector<std::vector<bool>>& Edges(const corewrapper::Wrapper& w) {
    if (const auto* b = w.Classic()) return b->Matrix();
    return w.OneCity()->Matrix();
}

// A game of computer players ("AI:1") played for at least `steps` steps and
// on to a movement phase that follows a movement (so the last moves are on
// the map as help arrows); the game must still be running there.
inline std::shared_ptr<corewrapper::Wrapper> MidGame(corewrapper::GameMode mode, int mapMode, int players,
                                                     int64_t seed, int steps) {
    std::vector<std::string> names;
    for (int i = 0; i < players; ++i) names.push_back("Player " + std::to_string(i + 1));
    std::shared_ptr<corewrapper::Wrapper> w =
        corewrapper::newWrapper(mode, mapMode, seed, names, std::vector<double>(players, 1500.0),
                                std::vector<int>(players, 1), corewrapper::TimeMode::Normal, 600, 5);
    corewrapper::PlayComputerSteps(*w, steps);
    while (!w->End() && !(InMovement(*w) && AfterMovement(*w))) corewrapper::PlayComputerSteps(*w, 1);
    if (w->End()) throw std::runtime_error("the game ended before the movement phase");
    return w;
}

// The first living player: the user of these screens.
inline int FirstAlive(const corewrapper::Wrapper& w) { return w.AlivePlayers().front()->Id(); }

// The user plans moves: every own node sends up to `perNode` soldiers, one
// drag each, to its neighbours in turn.
inline void PlanMoves(CoreInterface& view, const corewrapper::Wrapper& w, int pid, int perNode) {
    const auto& edges = Edges(w);
    const int n = static_cast<int>(edges.size());
    for (int a = 0; a < n; ++a) {
        std::vector<int> next;
        for (int b = 0; b < n; ++b) {
            if (b != a && edges[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)]) next.push_back(b);
        }
        for (int k = 0; k < perNode && !next.empty() && view.Draggable(pid, a); ++k) {
            view.Draged(pid, a, next[static_cast<std::size_t>(k) % next.size()]);
        }
    }
}

}  // namespace zarvok::game::scenarios
