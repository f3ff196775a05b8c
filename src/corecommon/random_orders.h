#pragma once

// Random valid orders of one player for the phases both rule sets share, for
// games played by code (self-play, tests, benchmarks). Every order passes the
// phase's check.

#include <cstddef>
#include <map>
#include <vector>

#include "corecommon/rule_state.h"
#include "corecommon/soldier_moves.h"
#include "utils/errors.h"
#include "utils/rand.h"

namespace zarvok::corecommon {

// As many nodes as players take part, pairwise at least the start distance
// apart. The table guarantees that random picks succeed often; a map on which
// thousands of attempts fail is a programming error ("no negotiation order").
template <RuleState StateT>
std::vector<int> RandomNegotiationOrder(const StateT& s, utils::Rand& rnd) {
    const std::size_t k = s.Playing().size();
    const int nodes = static_cast<int>(s.Nodes.size());
    for (int attempt = 0; attempt < 10000; attempt++) {
        std::vector<int> nids;
        for (std::size_t i = 0; i < k; i++) {
            nids.push_back(static_cast<int>(rnd.Intn(nodes)));
        }
        if (s.CheckNegotationInput(0, nids)) {
            return nids;
        }
    }
    throw ProgrammingError("no negotiation order");
}

// Each soldier of the player's nodes leaves with probability moveShare for a
// random neighbour; now and then the staying soldiers are ordered to stay.
template <NodesAndPlayers StateT>
SoldierMoves RandomMoveOrder(const StateT& s, int pid, utils::Rand& rnd, double moveShare) {
    SoldierMoves out;
    for (std::size_t n = 0; n < s.Nodes.size(); n++) {
        const auto& node = s.Nodes[n];
        if (node.Owner != pid) {
            continue;
        }
        std::map<int, int> targets;
        int stay = 0;
        for (int soldier = 0; soldier < node.Soldiers; soldier++) {
            if (!node.Neighbours.empty() && rnd.Float64() < moveShare) {
                const auto pick = rnd.Intn(static_cast<int64_t>(node.Neighbours.size()));
                targets[node.Neighbours[static_cast<std::size_t>(pick)]]++;
            } else {
                stay++;
            }
        }
        if (stay > 0 && rnd.Intn(4) == 0) {
            targets[static_cast<int>(n)] = 1 + static_cast<int>(rnd.Intn(stay));
        }
        for (const auto& [to, count] : targets) {
            out.push_back(SoldierMove{static_cast<int>(n), to, count});
        }
    }
    return out;
}

}  // namespace zarvok::corecommon
