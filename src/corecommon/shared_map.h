#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "corecommon/rule_state.h"
#include "graphgen/graphgen.h"

namespace zarvok::corecommon {

// What a game's states share and never change: the map, the start-distance
// table and every node's neighbour lists, back to back (the nodes' spans point
// into them).
struct SharedMap {
    std::shared_ptr<const graphgen::Data> data;
    std::vector<int> minimalDistanceBetweenNodes;
    std::vector<int> neighbours;
    std::vector<int> neighbourhood;
    // Where each node's lists start, one more entry for the end.
    std::vector<std::size_t> neighboursStart;
    std::vector<std::size_t> neighbourhoodStart;

    std::span<const int> Neighbours(std::size_t nid) const {
        return std::span<const int>(neighbours).subspan(neighboursStart[nid], neighboursStart[nid + 1] - neighboursStart[nid]);
    }
    std::span<const int> Neighbourhood(std::size_t nid) const {
        return std::span<const int>(neighbourhood)
            .subspan(neighbourhoodStart[nid], neighbourhoodStart[nid + 1] - neighbourhoodStart[nid]);
    }
};

// The shared part of a new game for the given number of players: the
// neighbour lists in the order the adjacency rows give them (the
// neighbourhood takes the node itself where the walk reaches the diagonal)
// and the start-distance table. "no map" without a map.
std::shared_ptr<const SharedMap> NewSharedMap(int players, std::shared_ptr<const graphgen::Data> gameMap);

// The nodes of a new game: places and neighbour lists from the map, every
// node neutral and empty.
template <RuleNode NodeT>
std::vector<NodeT> NewNodes(const SharedMap& shared) {
    const auto& places = shared.data->Nodes;
    std::vector<NodeT> nodes(places.size());
    for (std::size_t i = 0; i < places.size(); i++) {
        nodes[i].Pos = places[i];
        nodes[i].Neighbours = shared.Neighbours(i);
        nodes[i].Neighbourhood = shared.Neighbourhood(i);
    }
    return nodes;
}

}  // namespace zarvok::corecommon
