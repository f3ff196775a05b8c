// Resolution of a movement phase: soldiers leave, groups crossing an edge in
// opposite directions wear each other down, and on every node the armies that
// meet there fight.

#include <algorithm>
#include <cstddef>

#include "core1/state/state.h"
#include "corecommon/resolution.h"
#include "corecommon/scratch.h"
#include "coreutils/rules.h"
#include "utils/errors.h"

namespace zarvok::core1::state {

namespace {

void giveNode(Node& node, int pid, int soldiers) {
    if (node.Owner != pid) {
        node.Owner = pid;
        // Production on a captured node is lost.
        node.MakingSoldiers = 0;
    }
    node.Soldiers = soldiers;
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
    corecommon::ResolveMatrix(s.Nodes, joint, giveNode);
    s.recalculatePlayers();
    s.killTerritoryless();
    s.loadNextState(MoveType::Territory);
    return s;
}

void State::checkMoveList(const SoldierMoves& moves) const { corecommon::CheckMoveList(Nodes, Matrix(), moves); }

// The same resolution as Move over the matrix, touching only the nodes that
// soldiers leave or reach. Its outcome does not depend on the order in which
// the armies are summed or walked, so taking the movements grouped by target
// gives exactly the matrix walk's result.
State State::MoveList(const SoldierMoves& moves) const {
    assertPhase(MoveType::Moves);
    checkMoveList(moves);
    State s = *this;
    corecommon::ResolveList(s.Nodes, Nodes, moves, corecommon::ThreadScratch().moves, giveNode);
    s.recalculatePlayers();
    s.killTerritoryless();
    s.loadNextState(MoveType::Territory);
    return s;
}

}  // namespace zarvok::core1::state
