/*
 * Evaluates Classic states per seat and lists the choices of the Territory phase. ownerParts walks
 * the nodes in index order with the thread's BFS scratch and yields each connected part of a
 * playing seat. allTerritoryPossibilities and defaultTerritoryForAll both build on it. evalBasic3
 * picks the result scores at the End, the state after the default territory choices in the
 * Territory phase, or otherwise territoryAndDistEvalFunc. territoryAndDistEvalFunc adds up nodes
 * and weighted soldiers and subtracts a bounded distance penalty.
 */
#include "core1/ai/evaluation.h"

#include <algorithm>

#include "corecommon/border_distance.h"
#include "coreutils/rules.h"

namespace zarvok::core1::ai {

namespace {

std::size_t idx(int i) { return static_cast<std::size_t>(i); }

// The connected parts of the playing seats' territories, found by walking the
// nodes in order: the owner, the first node met of the part and its size. In
// the Territory phase only seats whose territory fell apart play, so the
// other seats' nodes are passed over.
struct Part {
    int owner;
    int first;
    int size;
};

std::vector<Part> ownerParts(const state::State& s) {
    corecommon::BfsScratch& bfs = corecommon::ThreadBfs();
    // A node counts as visited in this call when its seen entry holds the current stamp.
    bfs.Start(s.Nodes.size());
    std::vector<Part> parts;
    for (int v = 0; v < static_cast<int>(s.Nodes.size()); v++) {
        const int owner = s.Nodes[idx(v)].Owner;
        // Neutral nodes, nodes already in a part and the nodes of seats not playing start no part.
        // Because v grows, each part's first node is its lowest.
        if (owner < 0 || bfs.seen[idx(v)] == bfs.stamp || !s.Players[idx(owner)].Playing) {
            continue;
        }
        // The same nodes DfsByOwner visits from v.
        int size = 0;
        std::size_t tail = 0;
        bfs.queue[tail++] = v;
        bfs.seen[idx(v)] = bfs.stamp;
        // The queue grows at tail while head walks it. Each node is marked when it is queued, so
        // it is counted once in size.
        for (std::size_t head = 0; head < tail; head++) {
            size++;
            for (int w : s.Nodes[idx(bfs.queue[head])].Neighbours) {
                if (bfs.seen[idx(w)] != bfs.stamp && s.Nodes[idx(w)].Owner == owner) {
                    bfs.seen[idx(w)] = bfs.stamp;
                    bfs.queue[tail++] = w;
                }
            }
        }
        parts.push_back(Part{owner, v, size});
    }
    return parts;
}

}  // namespace

std::map<int, std::vector<int>> allTerritoryPossibilities(const state::State& s) {
    if (s.MoveType != state::MoveType::Territory) {
        throw ConsistencyError("wrong state");
    }
    std::map<int, std::vector<int>> out;
    for (const Part& part : ownerParts(s)) {
        out[part.owner].push_back(part.first);
    }
    return out;
}

std::map<int, int> defaultTerritoryForAll(const state::State& s) {
    std::map<int, int> best;
    std::map<int, int> bestSize;
    for (const Part& part : ownerParts(s)) {
        auto it = bestSize.find(part.owner);
        // A strict comparison keeps the earlier part on ties. Example: sizes 3 then 3 keep the
        // first part; sizes 2 then 5 take the second.
        if (it == bestSize.end() || part.size > it->second) {
            bestSize[part.owner] = part.size;
            best[part.owner] = part.first;
        }
    }
    std::map<int, int> out;
    // A playing seat without any part gets -1.
    for (int pid : s.Playing()) {
        auto it = best.find(pid);
        out[pid] = it == best.end() ? -1 : it->second;
    }
    return out;
}

int shortestDistToEnemyNode(const state::State& s, int nid) { return corecommon::ShortestDistToEnemyNodeOf(s, nid); }

std::vector<double> averageDistOfSoldiersFromBorder(const state::State& s) {
    return corecommon::AverageDistOfSoldiersFromBorderOf(s);
}

std::vector<double> territoryAndDistEvalFunc(const state::State& s, double soldierVal, double makingSoldierVal) {
    std::vector<double> raw(s.Players.size(), 0.0);
    for (const state::Node& node : s.Nodes) {
        if (node.Owner >= 0) {
            // Each owned node adds 1 plus its weighted soldiers. Example: 4 soldiers, 2 in the
            // making and both weights 1 give 7.
            raw[idx(node.Owner)] += node.Soldiers * soldierVal + 1 + node.MakingSoldiers * makingSoldierVal;
        }
    }
    // The penalty m*d/(d+1) stays below m, and m is at most 1. Example: d = 3 and m = 1 give 0.75.
    const double m = std::min({1.0, soldierVal, makingSoldierVal});
    const std::vector<double> d = averageDistOfSoldiersFromBorder(s);
    for (std::size_t p = 0; p < raw.size(); p++) {
        raw[p] = raw[p] - m * d[p] / (d[p] + 1);
    }
    return raw;
}

std::vector<double> evalBasic3(const state::State& s, double soldierVal, double makingSoldierVal) {
    if (s.MoveType == state::MoveType::End) {
        std::vector<coreutils::Result> results;
        for (const state::Player& p : s.Players) {
            results.push_back(p.DeathInfo.Result);
        }
        return coreutils::ResultsToFloat(results);
    }
    if (s.MoveType == state::MoveType::Territory) {
        // Evaluating after the default choices makes the value reflect the state once the phase
        // has been played.
        return territoryAndDistEvalFunc(s.Territory(defaultTerritoryForAll(s)), soldierVal, makingSoldierVal);
    }
    return territoryAndDistEvalFunc(s, soldierVal, makingSoldierVal);
}

EvalFunc EvalBasic3(double soldierVal, double makingSoldierVal) {
    // Both weights are captured by value, so the function outlives its arguments.
    return [soldierVal, makingSoldierVal](const state::State& s) { return evalBasic3(s, soldierVal, makingSoldierVal); };
}

}  // namespace zarvok::core1::ai
