#pragma once

// Distances of soldiers from the edge of their territory, for the evaluations
// of both rule sets.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "corecommon/rule_state.h"

namespace zarvok::corecommon {

// Breadth-first search buffers, reused by every search of a thread: an
// evaluation runs one search per soldier node, thousands of times per answer.
struct BfsScratch {
    std::vector<uint32_t> seen;  // stamp per node
    std::vector<int> queue;
    std::vector<int> dist;
    uint32_t stamp = 0;

    void Start(std::size_t nodes);
};

BfsScratch& ThreadBfs();

// Edges from nid to the nearest node whose owner differs (neutral counts);
// 0 when there is none.
template <NodesAndPlayers StateT>
int ShortestDistToEnemyNodeOf(const StateT& s, int nid) {
    const auto at = [](int i) { return static_cast<std::size_t>(i); };
    BfsScratch& bfs = ThreadBfs();
    bfs.Start(s.Nodes.size());
    const int owner = s.Nodes[at(nid)].Owner;
    std::size_t tail = 0;
    bfs.queue[tail++] = nid;
    bfs.dist[at(nid)] = 0;
    bfs.seen[at(nid)] = bfs.stamp;
    for (std::size_t head = 0; head < tail; head++) {
        const int u = bfs.queue[head];
        for (int w : s.Nodes[at(u)].Neighbours) {
            if (bfs.seen[at(w)] == bfs.stamp) {
                continue;
            }
            bfs.seen[at(w)] = bfs.stamp;
            bfs.dist[at(w)] = bfs.dist[at(u)] + 1;
            if (s.Nodes[at(w)].Owner != owner) {
                return bfs.dist[at(w)];
            }
            bfs.queue[tail++] = w;
        }
    }
    return 0;
}

// Per seat: the average distance of its soldiers (standing and in the
// making) from the nearest node of another owner; 0 for seats without any.
template <NodesAndPlayers StateT>
std::vector<double> AverageDistOfSoldiersFromBorderOf(const StateT& s) {
    const std::size_t players = s.Players.size();
    std::vector<int64_t> weight(players, 0);
    std::vector<int64_t> sum(players, 0);
    for (int v = 0; v < static_cast<int>(s.Nodes.size()); v++) {
        const auto& node = s.Nodes[static_cast<std::size_t>(v)];
        const int w = node.Soldiers + node.MakingSoldiers;
        if (w == 0 || node.Owner < 0) {
            continue;
        }
        weight[static_cast<std::size_t>(node.Owner)] += w;
        sum[static_cast<std::size_t>(node.Owner)] += static_cast<int64_t>(w) * ShortestDistToEnemyNodeOf(s, v);
    }
    std::vector<double> out(players, 0.0);
    for (std::size_t p = 0; p < players; p++) {
        if (weight[p] != 0) {
            out[p] = static_cast<double>(sum[p]) / static_cast<double>(weight[p]);
        }
    }
    return out;
}

}  // namespace zarvok::corecommon
