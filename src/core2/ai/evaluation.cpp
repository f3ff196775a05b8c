#include "core2/ai/evaluation.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "coreutils/rules.h"

namespace zarvok::core2::ai {

namespace {

std::size_t idx(int i) { return static_cast<std::size_t>(i); }

// Breadth-first search buffers, reused by every search of a thread: the
// evaluation runs one search per soldier node, thousands of times per answer.
struct Bfs {
    std::vector<uint32_t> seen;  // stamp per node
    std::vector<int> queue;
    std::vector<int> dist;
    uint32_t stamp = 0;

    void Start(std::size_t nodes) {
        if (seen.size() != nodes) {
            seen.assign(nodes, 0);
            queue.resize(nodes);
            dist.resize(nodes);
            stamp = 0;
        }
        if (++stamp == 0) {
            std::fill(seen.begin(), seen.end(), 0);
            stamp = 1;
        }
    }
};

Bfs& threadBfs() {
    thread_local Bfs bfs;
    return bfs;
}

}  // namespace

int shortestDistToEnemyNode(const state::State& s, int nid) {
    Bfs& bfs = threadBfs();
    bfs.Start(s.Nodes.size());
    const int owner = s.Nodes[idx(nid)].Owner;
    std::size_t tail = 0;
    bfs.queue[tail++] = nid;
    bfs.dist[idx(nid)] = 0;
    bfs.seen[idx(nid)] = bfs.stamp;
    for (std::size_t head = 0; head < tail; head++) {
        const int u = bfs.queue[head];
        for (int w : s.Nodes[idx(u)].Neighbours) {
            if (bfs.seen[idx(w)] == bfs.stamp) {
                continue;
            }
            bfs.seen[idx(w)] = bfs.stamp;
            bfs.dist[idx(w)] = bfs.dist[idx(u)] + 1;
            if (s.Nodes[idx(w)].Owner != owner) {
                return bfs.dist[idx(w)];
            }
            bfs.queue[tail++] = w;
        }
    }
    return 0;
}

std::vector<double> averageDistOfSoldiersFromBorder(const state::State& s) {
    const std::size_t players = s.Players.size();
    std::vector<int64_t> weight(players, 0);
    std::vector<int64_t> sum(players, 0);
    for (int v = 0; v < static_cast<int>(s.Nodes.size()); v++) {
        const state::Node& node = s.Nodes[idx(v)];
        const int w = node.Soldiers + node.MakingSoldiers;
        if (w == 0 || node.Owner < 0) {
            continue;
        }
        weight[idx(node.Owner)] += w;
        sum[idx(node.Owner)] += static_cast<int64_t>(w) * shortestDistToEnemyNode(s, v);
    }
    std::vector<double> out(players, 0.0);
    for (std::size_t p = 0; p < players; p++) {
        if (weight[p] != 0) {
            out[p] = static_cast<double>(sum[p]) / static_cast<double>(weight[p]);
        }
    }
    return out;
}

std::vector<double> territoryAndDistEvalFunc(const state::State& s, double soldierVal) {
    std::vector<double> raw(s.Players.size(), 0.0);
    for (const state::Node& node : s.Nodes) {
        if (node.Owner >= 0) {
            raw[idx(node.Owner)] += node.Soldiers * soldierVal + 1;
        }
    }
    const std::vector<double> d = averageDistOfSoldiersFromBorder(s);
    for (std::size_t p = 0; p < raw.size(); p++) {
        raw[p] = raw[p] - d[p] / (1 + d[p]);
    }
    return raw;
}

std::vector<double> evalBasic(const state::State& s, double soldierVal) {
    if (s.MoveType == state::MoveType::End) {
        std::vector<coreutils::Result> results;
        for (const state::Player& p : s.Players) {
            results.push_back(p.DeathInfo.Result);
        }
        return coreutils::ResultsToFloat(results);
    }
    return territoryAndDistEvalFunc(s, soldierVal);
}

EvalFunc EvalBasic(double soldierVal) {
    return [soldierVal](const state::State& s) { return evalBasic(s, soldierVal); };
}

}  // namespace zarvok::core2::ai
