/*
 * Draws random legal orders for one player. A negotiation order is drawn as uniform node tuples,
 * retried until the state accepts one. A move order sends each soldier of an owned node to a
 * random neighbour with probability moveShare. Now and then it also adds an explicit stay entry,
 * then groups the soldiers into one SoldierMove per source and target.
 */
#include "core2/state/random_orders.h"

#include <cstddef>
#include <cstdint>
#include <map>

#include "utils/errors.h"

namespace zarvok::core2::state {

namespace {
std::size_t idx(int i) { return static_cast<std::size_t>(i); }
}  // namespace

std::vector<int> RandomNegotiationOrder(const State& s, utils::Rand& rnd) {
    // One node per playing seat.
    const std::size_t k = s.Playing().size();
    const int nodes = static_cast<int>(s.Nodes.size());
    // Each attempt draws k uniform node ids, repeats allowed, and checks them as seat 0; after
    // 10000 refusals the draw gives up with an error.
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

SoldierMoves RandomMoveOrder(const State& s, int pid, utils::Rand& rnd, double moveShare) {
    SoldierMoves out;
    for (std::size_t n = 0; n < s.Nodes.size(); n++) {
        const Node& node = s.Nodes[n];
        if (node.Owner != pid) {
            continue;
        }
        std::map<int, int> targets;
        int stay = 0;
        for (int soldier = 0; soldier < node.Soldiers; soldier++) {
            // A node without neighbours keeps all its soldiers in place.
            if (!node.Neighbours.empty() && rnd.Float64() < moveShare) {
                const auto pick = rnd.Intn(static_cast<int64_t>(node.Neighbours.size()));
                targets[node.Neighbours[idx(static_cast<int>(pick))]]++;
            } else {
                stay++;
            }
        }
        // In one case out of four, a stay order for 1..stay soldiers is added: with stay = 3,
        // Intn(3) yields 0..2, giving 1..3.
        if (stay > 0 && rnd.Intn(4) == 0) {
            targets[static_cast<int>(n)] = 1 + static_cast<int>(rnd.Intn(stay));
        }
        // The map keeps targets in ascending node order, so the output is sorted by source node,
        // then target node.
        for (const auto& [to, count] : targets) {
            out.push_back(SoldierMove{static_cast<int>(n), to, count});
        }
    }
    return out;
}

}  // namespace zarvok::core2::state
