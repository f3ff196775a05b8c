/*
 * Builds a graphgen::Data for tests from an edge list. Node i sits at (i, 0), and each edge is set
 * in both directions of the adjacency matrix. A breadth-first search from every node then fills
 * the table of shortest path lengths, counted in edges.
 */
#include "map_fixtures.h"

#include <cstddef>
#include <deque>

namespace zarvok::corecommon::testing {

namespace {
std::size_t idx(int i) { return static_cast<std::size_t>(i); }
}  // namespace

graphgen::Data MakeMap(int nodes, const Edges& edges) {
    graphgen::Data d;
    d.NodesNum = nodes;
    const std::size_t n = idx(nodes);
    d.Matrix.assign(n, std::vector<bool>(n, false));
    for (int i = 0; i < nodes; i++) {
        d.Nodes.push_back(utils::VecF{static_cast<double>(i), 0});
    }
    for (auto [a, b] : edges) {
        d.Matrix[idx(a)][idx(b)] = true;
        d.Matrix[idx(b)][idx(a)] = true;
    }
    // 1000 marks a node not yet reached, and it stays as the distance of any pair with no path
    // between them.
    d.MinimalPathDistance.assign(n, std::vector<int>(n, 1000));
    for (std::size_t from = 0; from < n; from++) {
        std::deque<std::size_t> todo{from};
        d.MinimalPathDistance[from][from] = 0;
        while (!todo.empty()) {
            const std::size_t curr = todo.front();
            todo.pop_front();
            for (std::size_t next = 0; next < n; next++) {
                // Breadth-first order reaches each node first along a shortest path; on 0-1-2,
                // starting from 0, node 1 gets 1 and then node 2 gets 2.
                if (d.Matrix[curr][next] && d.MinimalPathDistance[from][next] == 1000) {
                    d.MinimalPathDistance[from][next] = d.MinimalPathDistance[from][curr] + 1;
                    todo.push_back(next);
                }
            }
        }
    }
    return d;
}

}  // namespace zarvok::corecommon::testing
