#pragma once

#include <compare>
#include <vector>

#include "coreutils/orders.h"

namespace zarvok::corecommon {

// One movement of the joint order: Count soldiers from node From to node To.
// The computer players hand the rules a list of these instead of a
// nodes-by-nodes matrix; the list holds the non-zero entries of the joint
// matrix in row, then column order (strictly ascending by (From, To)), so
// both forms resolve alike.
struct SoldierMove {
    int From = 0;
    int To = 0;
    int Count = 0;

    bool operator==(const SoldierMove&) const = default;
    // Ascending by (From, To): the order a list must have.
    auto operator<=>(const SoldierMove&) const = default;
};
using SoldierMoves = std::vector<SoldierMove>;

inline bool ByFromTo(const SoldierMove& a, const SoldierMove& b) {
    return a.From != b.From ? a.From < b.From : a.To < b.To;
}

// The joint order of a whole turn as a list: the non-zero entries of the merged
// matrices in row, then column order.
SoldierMoves ToSoldierMoves(const coreutils::Moves& joint);
// The nodes-by-nodes matrix of a list (entries of the same pair add up).
coreutils::Moves ToMatrix(int nodes, const SoldierMoves& moves);

}  // namespace zarvok::corecommon
