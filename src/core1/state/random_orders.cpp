/*
 * Draws random territory and soldier orders for a player. Both pick uniformly among the nodes the
 * player owns: one node for territory, and for soldiers one independent pick per soldier still
 * buildable, so a node may repeat.
 */
#include "core1/state/random_orders.h"

#include <cstddef>

#include "utils/errors.h"

namespace zarvok::core1::state {

namespace {

std::size_t idx(int i) { return static_cast<std::size_t>(i); }

std::vector<int> ownedNodes(const State& s, int pid) {
    std::vector<int> out;
    for (std::size_t n = 0; n < s.Nodes.size(); n++) {
        if (s.Nodes[n].Owner == pid) {
            out.push_back(static_cast<int>(n));
        }
    }
    return out;
}

// Throws when the player owns nothing, so it must be called only for players that own a node.
int pick(const std::vector<int>& list, utils::Rand& rnd) {
    if (list.empty()) {
        throw ProgrammingError("nothing to pick");
    }
    return list[idx(static_cast<int>(rnd.Intn(static_cast<int64_t>(list.size()))))];
}

}  // namespace

int RandomTerritoryOrder(const State& s, int pid, utils::Rand& rnd) { return pick(ownedNodes(s, pid), rnd); }

std::vector<int> RandomSoldiersOrder(const State& s, int pid, utils::Rand& rnd) {
    const Player& p = s.Players[idx(pid)];
    const std::vector<int> owned = ownedNodes(s, pid);
    std::vector<int> out;
    // Draws MaxSoldiers - CurrSoldiers nodes, and none at or above the limit. For example, 3 of 5
    // gives two picks, possibly of the same node.
    for (int i = p.CurrSoldiers; i < p.MaxSoldiers; i++) {
        out.push_back(pick(owned, rnd));
    }
    return out;
}

}  // namespace zarvok::core1::state
