#pragma once

// Questions both rule sets ask of their states alike: who plays, who is
// alive, whether two start nodes are too close, and the walks over the
// connected part of an owner.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "corecommon/rule_state.h"
#include "datstruct/set.h"

namespace zarvok::corecommon {

// The seats that must submit an order in the current phase, ascending.
template <NodesAndPlayers StateT>
std::vector<int> PlayingOf(const StateT& s) {
    std::vector<int> out;
    for (std::size_t p = 0; p < s.Players.size(); p++) {
        if (s.Players[p].Playing) {
            out.push_back(static_cast<int>(p));
        }
    }
    return out;
}

// The seats still in the game, ascending.
template <NodesAndPlayers StateT>
std::vector<int> AlivePlayersOf(const StateT& s) {
    std::vector<int> out;
    for (std::size_t p = 0; p < s.Players.size(); p++) {
        if (!s.Players[p].Dead) {
            out.push_back(static_cast<int>(p));
        }
    }
    return out;
}

// Two start nodes closer than the table allows for the players taking part.
template <MapState StateT>
bool NodesTooCloseIn(const StateT& s, int n1, int n2) {
    const auto& table = s.MinimalDistanceBetweenNodes();
    const std::size_t playing = s.Playing().size();
    const int least = playing < table.size() ? table[playing] : 0;
    return s.DistanceMatrix()[static_cast<std::size_t>(n1)][static_cast<std::size_t>(n2)] < least;
}

// Depth-first walk over the connected part of curr's owner (neutral nodes
// join neutral nodes), neighbours in ascending order; visit sees every node
// when it enters seen. Nodes in seen are not entered.
template <NodesAndPlayers StateT>
void DfsByOwnerOf(const StateT& s, int curr, datstruct::Set& seen, const std::function<void(int)>& visit = nullptr) {
    if (seen.Has(curr)) {
        return;
    }
    seen.Add(curr);
    if (visit) {
        visit(curr);
    }
    const auto& node = s.Nodes[static_cast<std::size_t>(curr)];
    for (int next : node.Neighbours) {
        if (s.Nodes[static_cast<std::size_t>(next)].Owner == node.Owner) {
            DfsByOwnerOf(s, next, seen, visit);
        }
    }
}

// Marks (mark[n] = 1) the nodes of nid's owner connected to nid, the same set
// DfsByOwnerOf visits from nid, without recursion; nodes marked before are
// not entered (nothing is marked when nid is). Returns how many nodes it
// marked.
template <RuleNode NodeT>
int MarkOwnerComponent(const std::vector<NodeT>& nodes, int nid, std::vector<uint8_t>& mark, std::vector<int>& stack) {
    const auto at = [](int i) { return static_cast<std::size_t>(i); };
    if (mark[at(nid)] != 0) {
        return 0;
    }
    const int owner = nodes[at(nid)].Owner;
    int count = 1;
    mark[at(nid)] = 1;
    stack.clear();
    stack.push_back(nid);
    while (!stack.empty()) {
        const int curr = stack.back();
        stack.pop_back();
        for (int next : nodes[at(curr)].Neighbours) {
            if (mark[at(next)] == 0 && nodes[at(next)].Owner == owner) {
                mark[at(next)] = 1;
                count++;
                stack.push_back(next);
            }
        }
    }
    return count;
}

}  // namespace zarvok::corecommon
