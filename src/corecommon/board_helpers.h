#pragma once

// What the boards of both rule sets do alike: the joint order of a turn, the
// outcome of the players, their computer players, and the record of a kill.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "corecommon/rule_state.h"
#include "corecommon/soldier_moves.h"
#include "coreutils/orders.h"
#include "coreutils/result.h"
#include "datstruct/set.h"
#include "utils/errors.h"

namespace zarvok::corecommon {

// The checked movement orders of a turn merged into one joint order: the
// merged matrix's non-zero entries by (from, to); a later player's entry wins
// a shared place, which valid orders never have.
inline SoldierMoves JointOrder(int nodes, const std::map<int, std::string>& input) {
    SoldierMoves joint;
    for (const auto& [pid, text] : input) {
        const auto entries = coreutils::StrToMoveTriplets(nodes, text);
        if (!entries) {
            throw ProgrammingError("wrong buffer!");
        }
        for (const coreutils::MoveTriplet& e : *entries) {
            joint.push_back(SoldierMove{e.from, e.to, e.count});
        }
    }
    std::stable_sort(joint.begin(), joint.end(), ByFromTo);
    SoldierMoves out;
    for (std::size_t k = 0; k < joint.size(); k++) {
        if (k + 1 == joint.size() || ByFromTo(joint[k], joint[k + 1])) {
            out.push_back(joint[k]);
        }
    }
    return out;
}

// Soldiers ordered from one node to another in a recorded joint order.
inline int Moved(const SoldierMoves& moves, int from, int to) {
    const auto it = std::lower_bound(moves.begin(), moves.end(), SoldierMove{from, to, 0}, ByFromTo);
    return it != moves.end() && it->From == from && it->To == to ? it->Count : 0;
}

// Every player that has left the game, with its result.
template <NodesAndPlayers StateT>
std::map<int, coreutils::DeathInfo> DeadPlayers(const StateT& s) {
    std::map<int, coreutils::DeathInfo> out;
    for (std::size_t pid = 0; pid < s.Players.size(); pid++) {
        if (s.Players[pid].Dead) {
            out[static_cast<int>(pid)] = s.Players[pid].DeathInfo;
        }
    }
    return out;
}

// The nodes whose owner differs between two states of a game.
template <NodesAndPlayers StateT>
datstruct::Set OwnerChanges(const StateT& before, const StateT& after) {
    datstruct::Set changed = datstruct::NewSet();
    for (std::size_t n = 0; n < before.Nodes.size(); n++) {
        if (before.Nodes[n].Owner != after.Nodes[n].Owner) {
            changed.Add(static_cast<int>(n));
        }
    }
    return changed;
}

// One computer player per seat of kind k >= 1, made by entry k - 1 of the
// battery and seeded with the game seed plus the seat.
template <typename AIT, typename Battery>
std::vector<AIT> MakeComputerPlayers(const std::vector<int>& kinds, int64_t seed, const Battery& battery) {
    std::vector<AIT> ais;
    for (std::size_t pid = 0; pid < kinds.size(); pid++) {
        const int kind = kinds[pid];
        if (kind == 0) {
            continue;
        }
        if (kind < 0 || kind > static_cast<int>(battery.size())) {
            throw ProgrammingError("no such option");
        }
        AIT player = battery[static_cast<std::size_t>(kind - 1)]();
        player.Init(static_cast<int>(pid), static_cast<int64_t>(static_cast<uint64_t>(seed) + pid));
        ais.push_back(std::move(player));
    }
    return ais;
}

// The computer players whose seat plays in the state, in seat order.
template <typename AIT, NodesAndPlayers StateT>
std::vector<AIT*> PlayingComputers(std::vector<AIT>& ais, const StateT& s) {
    std::vector<AIT*> playing;
    for (AIT& player : ais) {
        if (s.Players[static_cast<std::size_t>(player.Pid)].Playing) {
            playing.push_back(&player);
        }
    }
    return playing;
}

}  // namespace zarvok::corecommon
