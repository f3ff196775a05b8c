#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <functional>
#include <vector>

#include "coreutils/orders.h"
#include "datstruct/set.h"

namespace zarvok::coreutils {

// The parts of composing an order that both rule sets share.

// A negotiation tap: a banned node is ignored, a selected one is deselected,
// another is selected while fewer than `limit` are. After a change every
// unselected node too close to a selected one is banned. Returns whether the
// selection changed.
inline bool TapNegotiation(datstruct::Set& selected, datstruct::Set& banned, int nid, int limit, int nodes,
                           const std::function<bool(int, int)>& tooClose) {
    if (banned.Has(nid)) {
        return false;
    }
    if (selected.Has(nid)) {
        selected.Remove(nid);
    } else if (selected.Size() >= limit) {
        return false;
    } else {
        selected.Add(nid);
    }
    banned = datstruct::NewSet();
    for (int s : selected) {
        for (int m = 0; m < nodes; m++) {
            if (!selected.Has(m) && tooClose(s, m)) {
                banned.Add(m);
            }
        }
    }
    return true;
}

// Whether the entries of a movement order (read by StrToMoveTriplets) are a
// valid order of pid: exactly the matrix check of the rules, over the
// non-zero entries only (the others are zero, which passes every test).
template <typename StateT>
bool ValidMoveTriplets(const StateT& s, int pid, const std::vector<MoveTriplet>& entries) {
    int64_t rowTotal = 0;
    for (std::size_t k = 0; k < entries.size(); k++) {
        const MoveTriplet& e = entries[k];
        const auto& node = s.Nodes[static_cast<std::size_t>(e.from)];
        if (e.count < 0 || e.count > node.Soldiers || node.Owner != pid ||
            (e.from != e.to && !s.Matrix()[static_cast<std::size_t>(e.from)][static_cast<std::size_t>(e.to)])) {
            return false;
        }
        rowTotal = (k > 0 && entries[k - 1].from == e.from) ? rowTotal + e.count : e.count;
        if (rowTotal > node.Soldiers) {
            return false;
        }
    }
    return true;
}

// Soldiers of a node not yet planned to move.
inline int Unplanned(const Moves& planned, int nid, int soldiers) {
    int sum = 0;
    for (int c : planned[static_cast<std::size_t>(nid)]) {
        sum += c;
    }
    return soldiers - sum;
}

inline bool RowPlanned(const Moves& planned, int nid) {
    const auto& row = planned[static_cast<std::size_t>(nid)];
    return std::any_of(row.begin(), row.end(), [](int c) { return c > 0; });
}

// "3/4", or "3+/4" while soldiers are being made.
inline std::string SoldiersText(int curr, bool creating, int max) {
    return std::to_string(curr) + (creating ? "+" : "") + "/" + std::to_string(max);
}

inline std::vector<std::string> NegotiationHint(int players, int distance) {
    return {"Select " + std::to_string(players) + " nodes, at least " + std::to_string(distance) +
            " apart, single one will be selected for you to start on."};
}

inline std::vector<std::string> MovesHint() {
    return {"Drag and drop to plan the movement of a soldier.", "Hold the node to reset."};
}

}  // namespace zarvok::coreutils
