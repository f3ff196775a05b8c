/*
 * Converts a turn's joint order between the nodes-by-nodes matrix and the list of its non-zero
 * moves.
 */
#include "corecommon/soldier_moves.h"

#include <cstddef>

namespace zarvok::corecommon {

SoldierMoves ToSoldierMoves(const coreutils::Moves& joint) {
    SoldierMoves out;
    for (std::size_t i = 0; i < joint.size(); i++) {
        for (std::size_t j = 0; j < joint[i].size(); j++) {
            // Only zeros are dropped, negative counts stay, and the row-then-column scan yields
            // the list already ascending by (From, To).
            if (joint[i][j] != 0) {
                out.push_back(SoldierMove{static_cast<int>(i), static_cast<int>(j), joint[i][j]});
            }
        }
    }
    return out;
}

coreutils::Moves ToMatrix(int nodes, const SoldierMoves& moves) {
    const auto n = static_cast<std::size_t>(nodes);
    coreutils::Moves out(n, std::vector<int>(n, 0));
    for (const SoldierMove& m : moves) {
        // A pair listed twice adds up; From and To must lie below nodes.
        out[static_cast<std::size_t>(m.From)][static_cast<std::size_t>(m.To)] += m.Count;
    }
    return out;
}

}  // namespace zarvok::corecommon
