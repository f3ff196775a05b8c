#include "core1/state/random_orders.h"

#include <cstddef>
#include <map>

#include "utils/errors.h"

namespace zarvok::core1::state {

namespace {

std::size_t idx(int i) { return static_cast<std::size_t>(i); }

std::vector<int> ownedNodes(const State& s, int pid) {
    std::vector<int> out;
    for (std::size_t n = 0; n < s.Nodes.size(); n++) {
        if (s.Nodes[n].Owner == pid) {
            out.push_back(static_cast<int>(n));
        }
    }
    return out;
}

int pick(const std::vector<int>& list, utils::Rand& rnd) {
    if (list.empty()) {
        throw ProgrammingError("nothing to pick");
    }
    return list[idx(static_cast<int>(rnd.Intn(static_cast<int64_t>(list.size()))))];
}

}  // namespace

std::vector<int> RandomNegotiationOrder(const State& s, utils::Rand& rnd) {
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

SoldierMoves RandomMoveOrder(const State& s, int pid, utils::Rand& rnd, double moveShare) {
    SoldierMoves out;
    for (int n : ownedNodes(s, pid)) {
        const Node& node = s.Nodes[idx(n)];
        std::map<int, int> targets;
        int stay = 0;
        for (int soldier = 0; soldier < node.Soldiers; soldier++) {
            if (!node.Neighbours.empty() && rnd.Float64() < moveShare) {
                targets[node.Neighbours[idx(static_cast<int>(rnd.Intn(static_cast<int64_t>(node.Neighbours.size()))))]]++;
            } else {
                stay++;
            }
        }
        if (stay > 0 && rnd.Intn(4) == 0) {
            targets[n] = 1 + static_cast<int>(rnd.Intn(stay));
        }
        for (const auto& [to, count] : targets) {
            out.push_back(SoldierMove{n, to, count});
        }
    }
    return out;
}

int RandomTerritoryOrder(const State& s, int pid, utils::Rand& rnd) { return pick(ownedNodes(s, pid), rnd); }

std::vector<int> RandomSoldiersOrder(const State& s, int pid, utils::Rand& rnd) {
    const Player& p = s.Players[idx(pid)];
    const std::vector<int> owned = ownedNodes(s, pid);
    std::vector<int> out;
    for (int i = p.CurrSoldiers; i < p.MaxSoldiers; i++) {
        out.push_back(pick(owned, rnd));
    }
    return out;
}

}  // namespace zarvok::core1::state
