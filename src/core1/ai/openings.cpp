/*
 * Opening strategies for the Classic computer players. Negotiation forwards to the shared random
 * proposals. beanTerritoryForAll starts each seat at a random candidate part; then, for iters
 * rounds in a shuffled order, each seat switches to its best candidate given the others' current
 * choices, with ties drawn at random. defaultSoldiers keeps the own nodes that are not outnumbered
 * nearby and that lie closest to another owner. It then draws the new soldiers over those nodes
 * with CombinationWithRepetetion2.
 */
#include "core1/ai/openings.h"

#include <algorithm>

#include "corecommon/computer_players.h"
#include "coreutils/rules.h"
#include "utils/random.h"

namespace zarvok::core1::ai {

namespace {
std::size_t idx(int i) { return static_cast<std::size_t>(i); }
}  // namespace

std::map<int, std::vector<int>> RandomNegotationForAll(const state::State& s, utils::Rand& rnd) {
    return corecommon::RandomNegotationForAllOf(s, rnd);
}

std::vector<int> RandomNegotation(const state::State& s, utils::Rand& rnd, int pid) {
    return corecommon::RandomNegotationOf(s, rnd, pid);
}

namespace {

struct SelectedNid {
    int pid;
    std::vector<int> nids;
    int selected;
};

}  // namespace

std::map<int, int> beanTerritoryForAll(const state::State& s, utils::Rand& rnd, int iters, const EvalFunc& evaluate,
                                       const NormFunc& normalize) {
    std::vector<SelectedNid> list;
    for (auto& [pid, nids] : allTerritoryPossibilities(s)) {
        // Each seat in allTerritoryPossibilities has at least one part, so nids is never empty
        // here.
        const int selected = static_cast<int>(rnd.Intn(static_cast<int64_t>(nids.size())));
        list.push_back(SelectedNid{pid, nids, selected});
    }
    for (int it = 0; it < iters; it++) {
        // A new order each round, so no seat always answers last.
        utils::Shuffle(rnd, list);
        for (SelectedNid& entry : list) {
            // Rebuilt for each entry, so it sees the choices changed earlier in the same round.
            std::map<int, int> choice;
            for (const SelectedNid& e : list) {
                choice[e.pid] = e.nids[idx(e.selected)];
            }
            std::vector<double> values;
            for (int c : entry.nids) {
                choice[entry.pid] = c;
                // Each candidate costs one Territory step and one evaluation. Only the entry's own
                // normalised share is compared. Example: candidates 4 and 9 give two values.
                values.push_back(normalize(evaluate(s.Territory(choice)))[idx(entry.pid)]);
            }
            if (values.empty()) {
                throw ConsistencyError("wrong input");
            }
            const double best = *std::max_element(values.begin(), values.end());
            std::vector<int> bestIndices;
            for (std::size_t i = 0; i < values.size(); i++) {
                if (values[i] == best) {
                    bestIndices.push_back(static_cast<int>(i));
                }
            }
            if (bestIndices.empty()) {
                continue;  // values that compare to nothing: keep the choice
            }
            // Ties between equally good candidates are broken at random.
            entry.selected = bestIndices[idx(static_cast<int>(rnd.Intn(static_cast<int64_t>(bestIndices.size()))))];
        }
    }
    std::map<int, int> out;
    for (const SelectedNid& e : list) {
        out[e.pid] = e.nids[idx(e.selected)];
    }
    return out;
}

TerStrategy BeanTerritory(int iters, EvalFunc evaluate, NormFunc normalize) {
    return [iters, evaluate = std::move(evaluate), normalize = std::move(normalize)](const state::State& s,
                                                                                     utils::Rand& rnd, int pid) {
        auto all = beanTerritoryForAll(s, rnd, iters, evaluate, normalize);
        auto it = all.find(pid);
        // A seat with no candidate part is missing from the map.
        if (it == all.end()) {
            throw ConsistencyError("wrong input");
        }
        return it->second;
    };
}

bool isStupidChoice(const state::State& s, int pid, int nid) {
    std::map<int, int> sums;
    // Soldiers are added up per owner, neutral -1 included. sums[pid] below inserts a 0 when pid
    // has none nearby.
    for (int v : s.Nodes[idx(nid)].Neighbourhood) {
        sums[s.Nodes[idx(v)].Owner] += s.Nodes[idx(v)].Soldiers;
    }
    const int mine = sums[pid];
    // Only a strictly larger sum counts, so an equal neighbour does not rule the node out.
    return std::any_of(sums.begin(), sums.end(), [&](const auto& e) { return e.second > mine; });
}

int distOfClosestNotYourTerritory(const state::State& s, int pid, int nid, int criterion) {
    // 0 accepts neutral nodes, 1 excludes them, 2 needs soldiers. The check below keeps the
    // default case from being reached.
    const auto matches = [&](const state::Node& w) {
        switch (criterion) {
            case 0:
                return w.Owner != pid;
            case 1:
                return w.Owner != pid && w.Owner != -1;
            case 2:
                return w.Owner != pid && w.Soldiers != 0;
            default:
                throw ConsistencyError("not an option");
        }
    };
    if (criterion < 0 || criterion > 2) {
        throw ConsistencyError("not an option");
    }
    const std::size_t n = s.Nodes.size();
    std::vector<int> dist(n, -1);
    std::vector<int> queue;
    queue.reserve(n);
    queue.push_back(nid);
    dist[idx(nid)] = 0;
    // The start node is never tested, so the result is at least 1. Nodes are tested when they are
    // discovered, so the first match is at the least distance.
    for (std::size_t head = 0; head < queue.size(); head++) {
        const int u = queue[head];
        for (int w : s.Nodes[idx(u)].Neighbours) {
            if (dist[idx(w)] >= 0) {
                continue;
            }
            dist[idx(w)] = dist[idx(u)] + 1;
            if (matches(s.Nodes[idx(w)])) {
                return dist[idx(w)];
            }
            queue.push_back(w);
        }
    }
    if (criterion == 2) {
        // When no node of another owner holds soldiers, the search falls back to any node of
        // another player. That search throws when none is reachable.
        return distOfClosestNotYourTerritory(s, pid, nid, 1);
    }
    throw ConsistencyError("did not find ");
}

std::vector<int> defaultSoldiers(const state::State& s, utils::Rand& rnd, int pid, int stoppingCriterion) {
    const state::Player& player = s.Players[idx(pid)];
    // A seat at or above its limit places none.
    const int n = std::max(player.MaxSoldiers - player.CurrSoldiers, 0);
    std::vector<int> own;
    std::vector<int> safe;
    for (int v = 0; v < static_cast<int>(s.Nodes.size()); v++) {
        if (s.Nodes[idx(v)].Owner == pid) {
            own.push_back(v);
            if (!isStupidChoice(s, pid, v)) {
                safe.push_back(v);
            }
        }
    }
    std::vector<int> kept;
    if (safe.empty()) {
        // When every own node is outnumbered, all own nodes stay candidates.
        kept = own;
    } else {
        int nearest = -1;
        for (int v : safe) {
            // Every node at the least distance is kept. Example: distances 2, 1, 1 keep the last
            // two. A throw here reaches the caller's fallback.
            const int d = distOfClosestNotYourTerritory(s, pid, v, stoppingCriterion);
            if (nearest < 0 || d < nearest) {
                nearest = d;
                kept.assign(1, v);
            } else if (d == nearest) {
                kept.push_back(v);
            }
        }
    }
    if (kept.empty() && n > 0) {
        throw ConsistencyError("wrong input");  // a seat without nodes never places soldiers
    }
    // Draws n nodes from kept, repeats allowed.
    return coreutils::CombinationWithRepetetion2(rnd, kept, n);
}

SolStrategy DefaultSoldiers(int stoppingCriterion) {
    return [stoppingCriterion](const state::State& s, utils::Rand& rnd, int pid) {
        return defaultSoldiers(s, rnd, pid, stoppingCriterion);
    };
}

}  // namespace zarvok::core1::ai
