#pragma once

#include <memory>
#include <vector>

#include "graphgen/graphgen.h"

namespace zarvok::core1::state {

// What a game's states share and never change: the map, the start-distance
// table and every node's neighbour lists, back to back (the nodes' spans point
// into them).
struct SharedMap {
    std::shared_ptr<const graphgen::Data> data;
    std::vector<int> minimalDistanceBetweenNodes;
    std::vector<int> neighbours;
    std::vector<int> neighbourhood;
};

}  // namespace zarvok::core1::state
