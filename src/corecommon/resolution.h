#pragma once

// The movement resolution that every rule set shares: soldiers leave their
// nodes, groups crossing an edge in opposite directions wear each other down,
// and on every node the armies that meet there fight. The rule sets differ
// only in what giving a node to a new owner clears, so the node type and that
// step are parameters.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "corecommon/rule_state.h"
#include "corecommon/soldier_moves.h"
#include "coreutils/orders.h"
#include "utils/errors.h"

namespace zarvok::corecommon {

// One player's strength on a node: its soldiers there, with a half extra for
// the owner's soldiers that stayed.
struct Army {
    int pid = 0;
    double strength = 0;
};

// The armies on one node, in the order the players first appear.
class Armies {
public:
    void Add(int pid, double strength) {
        for (std::size_t k = 0; k < size_; k++) {
            if (armies_[k].pid == pid) {
                armies_[k].strength += strength;
                return;
            }
        }
        if (size_ == armies_.size()) {
            throw ProgrammingError("too many armies");
        }
        armies_[size_++] = Army{pid, strength};
    }
    void Clear() { size_ = 0; }
    std::span<const Army> View() const { return {armies_.data(), size_}; }

private:
    // Every player and the neutral side, with room to spare.
    std::array<Army, 16> armies_{};
    std::size_t size_ = 0;
};

// Who holds a node after its fight, and with how many soldiers.
struct FightWinner {
    int pid = 0;
    int soldiers = 0;
};

// The strongest army takes the node with its lead over the second strongest,
// rounded up; a lone army keeps its whole soldiers. Absent when nobody came
// or the strongest armies tie: the node then stays its owner's, empty.
std::optional<FightWinner> Fight(std::span<const Army> armies);

// Asserts a joint order as a list against the nodes of the phase's state:
// known nodes, strictly ascending by (From, To), no negative count, moves only
// along edges (or staying), and no row sending more than stand on its node.
template <RuleNode NodeT>
void CheckMoveList(const std::vector<NodeT>& nodes, const std::vector<std::vector<bool>>& adjacency,
                   const SoldierMoves& moves) {
    const auto at = [](int i) { return static_cast<std::size_t>(i); };
    const int n = static_cast<int>(nodes.size());
    int64_t total = 0;
    for (std::size_t k = 0; k < moves.size(); k++) {
        const SoldierMove& m = moves[k];
        if (m.From < 0 || m.From >= n || m.To < 0 || m.To >= n) {
            throw ProgrammingError("no such node");
        }
        if (k > 0) {
            const SoldierMove& prev = moves[k - 1];
            if (prev.From > m.From || (prev.From == m.From && prev.To >= m.To)) {
                throw ProgrammingError("moves out of order");
            }
            if (prev.From != m.From) {
                total = 0;
            }
        }
        if (m.Count < 0) {
            throw ProgrammingError("outcoming is less then 0");
        }
        if (m.Count != 0 && m.From != m.To && !adjacency[at(m.From)][at(m.To)]) {
            throw ProgrammingError("wrong connection");
        }
        total += m.Count;
        const bool rowEnds = k + 1 == moves.size() || moves[k + 1].From != m.From;
        if (rowEnds && total > nodes[at(m.From)].Soldiers) {
            throw ProgrammingError("outcoming > soldiers");
        }
    }
}

// Settles one node: give(node, pid, soldiers) hands it to the winner (the rule
// set decides what a change of owner clears), otherwise it is left empty.
template <RuleNode NodeT, class Give>
void SettleNode(NodeT& node, std::span<const Army> armies, Give& give) {
    if (const auto winner = Fight(armies)) {
        give(node, winner->pid, winner->soldiers);
    } else {
        node.Soldiers = 0;
    }
}

// The resolution over the joint nodes-by-nodes order, applied to the nodes of
// the new state (owners and soldiers as they were before the phase). The
// joint order must be checked and its diagonal zero; it is worn down in place
// by the encounters.
template <RuleNode NodeT, class Give>
void ResolveMatrix(std::vector<NodeT>& nodes, coreutils::Moves& joint, Give give) {
    const std::size_t n = nodes.size();
    for (std::size_t n1 = 0; n1 < n; n1++) {
        for (std::size_t n2 = 0; n2 < n; n2++) {
            nodes[n1].Soldiers -= joint[n1][n2];
        }
    }
    // Groups crossing one edge in opposite directions destroy each other one
    // for one; only the surplus of the larger group travels on.
    for (std::size_t d1 = 0; d1 < n; d1++) {
        for (std::size_t d2 = 0; d2 < n; d2++) {
            if (nodes[d1].Owner != nodes[d2].Owner) {
                const int m = std::min(joint[d1][d2], joint[d2][d1]);
                joint[d1][d2] -= m;
                joint[d2][d1] -= m;
            }
        }
    }
    // Every node's armies are built before any node changes owner.
    std::vector<Armies> armies(n);
    for (std::size_t i = 0; i < n; i++) {
        if (nodes[i].Soldiers != 0) {
            armies[i].Add(nodes[i].Owner, nodes[i].Soldiers + 0.5);
        }
        for (std::size_t j = 0; j < n; j++) {
            if (joint[j][i] != 0) {
                armies[i].Add(nodes[j].Owner, joint[j][i]);
            }
        }
    }
    for (std::size_t i = 0; i < n; i++) {
        SettleNode(nodes[i], armies[i].View(), give);
    }
}

// The same resolution driven by the joint order as a checked list (ascending
// by (From, To)), touching only the nodes that soldiers leave or reach.
// before holds the nodes of the phase's state; going is working memory. The
// outcome does not depend on the order in which the armies are summed or
// walked, so taking the movements grouped by target gives exactly the matrix
// walk's result.
template <RuleNode NodeT, class Give>
void ResolveList(std::vector<NodeT>& nodes, const std::vector<NodeT>& before, const SoldierMoves& moves,
                 std::vector<SoldierMove>& going, Give give) {
    const auto at = [](int i) { return static_cast<std::size_t>(i); };
    going.clear();
    for (const SoldierMove& m : moves) {
        if (m.From != m.To && m.Count != 0) {
            going.push_back(m);
            nodes[at(m.From)].Soldiers -= m.Count;
        }
    }
    for (SoldierMove& m : going) {
        if (before[at(m.From)].Owner == before[at(m.To)].Owner || m.Count == 0) {
            continue;
        }
        const SoldierMove back{m.To, m.From, 0};
        auto it = std::lower_bound(going.begin(), going.end(), back, [](const SoldierMove& a, const SoldierMove& b) {
            return a.From != b.From ? a.From < b.From : a.To < b.To;
        });
        if (it != going.end() && it->From == back.From && it->To == back.To) {
            const int met = std::min(m.Count, it->Count);
            m.Count -= met;
            it->Count -= met;
        }
    }
    std::sort(going.begin(), going.end(), [](const SoldierMove& a, const SoldierMove& b) {
        return a.To != b.To ? a.To < b.To : a.From < b.From;
    });
    Armies armies;
    for (std::size_t k = 0; k < going.size();) {
        const int target = going[k].To;
        NodeT& node = nodes[at(target)];
        armies.Clear();
        if (node.Soldiers != 0) {
            armies.Add(node.Owner, node.Soldiers + 0.5);
        }
        for (; k < going.size() && going[k].To == target; k++) {
            if (going[k].Count != 0) {
                // Owners as they were before any fight of this phase.
                armies.Add(before[at(going[k].From)].Owner, going[k].Count);
            }
        }
        SettleNode(node, armies.View(), give);
    }
}

}  // namespace zarvok::corecommon
