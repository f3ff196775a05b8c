#pragma once

// The negotiation and movement order checks, which both rule sets apply
// alike to their states.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "corecommon/rule_state.h"
#include "coreutils/orders.h"

namespace zarvok::corecommon {

// As many nodes as players play, all on the map, pairwise far enough apart.
template <MapState StateT>
bool NegotiationOrderValid(const StateT& s, const std::vector<int>& nids) {
    if (nids.size() != s.Playing().size()) {
        return false;
    }
    for (int nid : nids) {
        if (nid < 0 || static_cast<std::size_t>(nid) >= s.Nodes.size()) {
            return false;
        }
    }
    for (std::size_t i = 0; i < nids.size(); i++) {
        for (std::size_t j = i + 1; j < nids.size(); j++) {
            if (s.NodesTooClose(nids[i], nids[j])) {
                return false;
            }
        }
    }
    return true;
}

// One row per node (another size would be read out of bounds), no negative
// entry, none above its node's soldiers, non-zero entries only from pid's
// nodes along edges or on the diagonal, and no row above its node's soldiers.
template <MapState StateT>
bool MoveOrderValid(const StateT& s, int pid, const coreutils::Moves& moves) {
    const std::size_t n = s.Nodes.size();
    if (moves.size() != n) {
        return false;
    }
    for (std::size_t i = 0; i < n; i++) {
        const auto& row = moves[i];
        if (row.size() != n) {
            return false;
        }
        const int soldiers = s.Nodes[i].Soldiers;
        int64_t total = 0;
        for (std::size_t j = 0; j < n; j++) {
            const int count = row[j];
            if (count < 0 || count > soldiers) {
                return false;
            }
            if (count != 0 && ((i != j && !s.Matrix()[i][j]) || s.Nodes[i].Owner != pid)) {
                return false;
            }
            total += count;
        }
        if (total > soldiers) {
            return false;
        }
    }
    return true;
}

}  // namespace zarvok::corecommon
