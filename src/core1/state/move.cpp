// Resolution of a movement phase: soldiers leave, groups crossing an edge in
// opposite directions wear each other down, and on every node the armies that
// meet there fight.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "core1/state/scratch.h"
#include "core1/state/state.h"
#include "coreutils/rules.h"
#include "utils/errors.h"

namespace zarvok::core1::state {

namespace {

std::size_t idx(int i) { return static_cast<std::size_t>(i); }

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

void giveNode(Node& node, int pid, int soldiers) {
    if (node.Owner != pid) {
        node.Owner = pid;
        // Production on a captured node is lost.
        node.MakingSoldiers = 0;
    }
    node.Soldiers = soldiers;
}

// The strongest army takes the node with its lead over the second strongest,
// rounded up; a tie leaves the node to its owner with nobody on it.
void fight(Node& node, std::span<const Army> armies) {
    if (armies.empty()) {
        node.Soldiers = 0;
        return;
    }
    if (armies.size() == 1) {
        giveNode(node, armies[0].pid, static_cast<int>(std::floor(armies[0].strength)));
        return;
    }
    int p1 = 0;
    double a1 = 0;
    std::size_t strongest = armies.size();
    for (std::size_t k = 0; k < armies.size(); k++) {
        if (armies[k].strength > a1) {
            p1 = armies[k].pid;
            a1 = armies[k].strength;
            strongest = k;
        }
    }
    double a2 = 0;
    for (std::size_t k = 0; k < armies.size(); k++) {
        if (k != strongest) {
            a2 = std::max(a2, armies[k].strength);
        }
    }
    const int lead = static_cast<int>(std::ceil(a1 - a2));
    if (lead != 0) {
        giveNode(node, p1, lead);
    } else {
        node.Soldiers = 0;
    }
}

bool lessByTarget(const SoldierMove& a, const SoldierMove& b) {
    return a.To != b.To ? a.To < b.To : a.From < b.From;
}

}  // namespace

void State::CheckMoveMatrix2(const coreutils::Moves& matrix) const {
    const std::size_t n = Nodes.size();
    if (matrix.size() != n || std::ranges::any_of(matrix, [n](const auto& row) { return row.size() != n; })) {
        throw ProgrammingError("wrong matrix size");
    }
    for (std::size_t i = 0; i < n; i++) {
        int64_t total = 0;
        for (std::size_t j = 0; j < n; j++) {
            const int count = matrix[i][j];
            if (count < 0) {
                throw ProgrammingError("outcoming is less then 0");
            }
            if (count != 0 && i != j && !Matrix()[i][j]) {
                throw ProgrammingError("wrong connection");
            }
            total += count;
        }
        if (total > Nodes[i].Soldiers) {
            throw ProgrammingError("outcoming > soldiers");
        }
    }
}

void State::CheckMoveMatrix(const coreutils::Moves& matrix, int pid) const {
    const std::size_t n = Nodes.size();
    if (matrix.size() != n || std::ranges::any_of(matrix, [n](const auto& row) { return row.size() != n; })) {
        throw ProgrammingError("wrong matrix size");
    }
    for (std::size_t i = 0; i < n; i++) {
        if (Nodes[i].Owner != pid && std::ranges::any_of(matrix[i], [](int count) { return count != 0; })) {
            throw ProgrammingError("WRONG OWNER!");
        }
    }
    CheckMoveMatrix2(matrix);
}

// The resolution as the rules state it, over the joint nodes-by-nodes matrix.
State State::Move(const std::map<int, coreutils::Moves>& moves) const {
    assertPhase(MoveType::Moves);
    const std::size_t n = Nodes.size();
    coreutils::Moves joint = moves.empty() ? coreutils::Moves(n, std::vector<int>(n, 0)) : coreutils::ConcatMatrix(moves);
    CheckMoveMatrix2(joint);
    // Soldiers ordered to stay are simply not moved.
    for (std::size_t i = 0; i < n; i++) {
        joint[i][i] = 0;
    }
    State s = *this;
    for (std::size_t n1 = 0; n1 < n; n1++) {
        for (std::size_t n2 = 0; n2 < n; n2++) {
            s.Nodes[n1].Soldiers -= joint[n1][n2];
        }
    }
    // Groups crossing one edge in opposite directions destroy each other one
    // for one; only the surplus of the larger group travels on.
    for (std::size_t d1 = 0; d1 < n; d1++) {
        for (std::size_t d2 = 0; d2 < n; d2++) {
            if (s.Nodes[d1].Owner != s.Nodes[d2].Owner) {
                const int m = std::min(joint[d1][d2], joint[d2][d1]);
                joint[d1][d2] -= m;
                joint[d2][d1] -= m;
            }
        }
    }
    // Every node's armies are built before any node changes owner.
    std::vector<Armies> armies(n);
    for (std::size_t i = 0; i < n; i++) {
        if (s.Nodes[i].Soldiers != 0) {
            armies[i].Add(s.Nodes[i].Owner, s.Nodes[i].Soldiers + 0.5);
        }
        for (std::size_t j = 0; j < n; j++) {
            if (joint[j][i] != 0) {
                armies[i].Add(s.Nodes[j].Owner, joint[j][i]);
            }
        }
    }
    for (std::size_t i = 0; i < n; i++) {
        fight(s.Nodes[i], armies[i].View());
    }
    s.recalculatePlayers();
    s.killTerritoryless();
    s.loadNextState(MoveType::Territory);
    return s;
}

void State::checkMoveList(const SoldierMoves& moves) const {
    const int n = static_cast<int>(Nodes.size());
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
        if (m.Count != 0 && m.From != m.To && !Matrix()[idx(m.From)][idx(m.To)]) {
            throw ProgrammingError("wrong connection");
        }
        total += m.Count;
        const bool rowEnds = k + 1 == moves.size() || moves[k + 1].From != m.From;
        if (rowEnds && total > Nodes[idx(m.From)].Soldiers) {
            throw ProgrammingError("outcoming > soldiers");
        }
    }
}

// The same resolution as Move over the matrix, touching only the nodes that
// soldiers leave or reach. Its outcome does not depend on the order in which
// the armies are summed or walked, so taking the movements grouped by target
// gives exactly the matrix walk's result.
State State::MoveList(const SoldierMoves& moves) const {
    assertPhase(MoveType::Moves);
    checkMoveList(moves);
    State s = *this;
    Scratch& scratch = ThreadScratch();
    std::vector<SoldierMove>& going = scratch.moves;
    going.clear();
    for (const SoldierMove& m : moves) {
        if (m.From != m.To && m.Count != 0) {
            going.push_back(m);
            s.Nodes[idx(m.From)].Soldiers -= m.Count;
        }
    }
    for (SoldierMove& m : going) {
        if (Nodes[idx(m.From)].Owner == Nodes[idx(m.To)].Owner || m.Count == 0) {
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
    std::sort(going.begin(), going.end(), lessByTarget);
    Armies armies;
    for (std::size_t k = 0; k < going.size();) {
        const int target = going[k].To;
        Node& node = s.Nodes[idx(target)];
        armies.Clear();
        if (node.Soldiers != 0) {
            armies.Add(node.Owner, node.Soldiers + 0.5);
        }
        for (; k < going.size() && going[k].To == target; k++) {
            if (going[k].Count != 0) {
                // Owners as they were before any fight of this phase.
                armies.Add(Nodes[idx(going[k].From)].Owner, going[k].Count);
            }
        }
        fight(node, armies.View());
    }
    s.recalculatePlayers();
    s.killTerritoryless();
    s.loadNextState(MoveType::Territory);
    return s;
}

SoldierMoves ToSoldierMoves(const coreutils::Moves& joint) {
    SoldierMoves out;
    for (std::size_t i = 0; i < joint.size(); i++) {
        for (std::size_t j = 0; j < joint[i].size(); j++) {
            if (joint[i][j] != 0) {
                out.push_back(SoldierMove{static_cast<int>(i), static_cast<int>(j), joint[i][j]});
            }
        }
    }
    return out;
}

coreutils::Moves ToMatrix(int nodes, const SoldierMoves& moves) {
    coreutils::Moves out(idx(nodes), std::vector<int>(idx(nodes), 0));
    for (const SoldierMove& m : moves) {
        out[idx(m.From)][idx(m.To)] += m.Count;
    }
    return out;
}

}  // namespace zarvok::core1::state
