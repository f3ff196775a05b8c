// Resolution of a movement phase: soldiers leave, groups crossing an edge in
// opposite directions wear each other down, and on every node the armies that
// meet there fight.

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core1/state/resolution.h"
#include "core1/state/scratch.h"
#include "core1/state/state.h"
#include "coreutils/rules.h"
#include "utils/errors.h"

namespace zarvok::core1::state {

namespace {

std::size_t idx(int i) { return static_cast<std::size_t>(i); }

void giveNode(Node& node, int pid, int soldiers) {
    if (node.Owner != pid) {
        node.Owner = pid;
        // Production on a captured node is lost.
        node.MakingSoldiers = 0;
    }
    node.Soldiers = soldiers;
}

}  // namespace

std::optional<FightWinner> Fight(std::span<const Army> armies) {
    if (armies.empty()) {
        return std::nullopt;
    }
    if (armies.size() == 1) {
        return FightWinner{armies[0].pid, static_cast<int>(std::floor(armies[0].strength))};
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
    if (lead == 0) {
        return std::nullopt;
    }
    return FightWinner{p1, lead};
}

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
    ResolveMatrix(s.Nodes, joint, giveNode);
    s.recalculatePlayers();
    s.killTerritoryless();
    s.loadNextState(MoveType::Territory);
    return s;
}

void State::checkMoveList(const SoldierMoves& moves) const { CheckMoveList(Nodes, Matrix(), moves); }

// The same resolution as Move over the matrix, touching only the nodes that
// soldiers leave or reach. Its outcome does not depend on the order in which
// the armies are summed or walked, so taking the movements grouped by target
// gives exactly the matrix walk's result.
State State::MoveList(const SoldierMoves& moves) const {
    assertPhase(MoveType::Moves);
    checkMoveList(moves);
    State s = *this;
    ResolveList(s.Nodes, Nodes, moves, ThreadScratch().moves, giveNode);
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
