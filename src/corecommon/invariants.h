#pragma once

// Pieces of the invariant checks that both rule sets apply alike to states
// reached by the rules (games played by code check every step).

#include <cstddef>
#include <optional>
#include <string>

#include "corecommon/rule_state.h"
#include "coreutils/result.h"

namespace zarvok::corecommon {

// "what id": the text of a violation at one node or player.
inline std::string InvariantAt(const char* what, std::size_t id) { return std::string(what) + " " + std::to_string(id); }

// What a player's nodes add up to.
struct OwnedSums {
    int territory = 0;
    int soldiers = 0;
    int making = 0;
};

// Every player p plays exactly when should(p) says the phase asks it to;
// players counts those who should.
template <NodesAndPlayers StateT, class Should>
std::optional<std::string> CheckPlayingFits(const StateT& s, Should should, int& players) {
    players = 0;
    for (std::size_t p = 0; p < s.Players.size(); p++) {
        const bool expected = should(p);
        if (s.Players[p].Playing != expected) {
            return InvariantAt("playing does not fit the phase: player", p);
        }
        players += expected ? 1 : 0;
    }
    return std::nullopt;
}

// A finished game: everyone has left, with one winner or a draw.
template <NodesAndPlayers StateT>
std::optional<std::string> CheckEnd(const StateT& s) {
    int wins = 0;
    int draws = 0;
    for (std::size_t p = 0; p < s.Players.size(); p++) {
        if (!s.Players[p].Dead) {
            return InvariantAt("alive at the end: player", p);
        }
        wins += s.Players[p].DeathInfo.Result == coreutils::Result::Win ? 1 : 0;
        draws += s.Players[p].DeathInfo.Result == coreutils::Result::Draw ? 1 : 0;
    }
    if (!((wins == 1 && draws == 0) || (wins == 0 && draws > 0))) {
        return "the end has neither one winner nor a draw";
    }
    return std::nullopt;
}

}  // namespace zarvok::corecommon
