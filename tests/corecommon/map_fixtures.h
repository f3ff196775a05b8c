#pragma once

#include <utility>
#include <vector>

#include "graphgen/graphgen.h"

namespace zarvok::corecommon::testing {

using Edges = std::vector<std::pair<int, int>>;

// A small hand-made map: the nodes on a row, the given edges, shortest paths
// in edges (nodes that cannot be reached are far apart).
graphgen::Data MakeMap(int nodes, const Edges& edges);

}  // namespace zarvok::corecommon::testing
