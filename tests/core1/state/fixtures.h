#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core1/state/state.h"
#include "graphgen/graphgen.h"
#include "map_fixtures.h"

namespace zarvok::core1::state::testing {

using corecommon::testing::Edges;
using corecommon::testing::MakeMap;

// What a test says about one node.
struct NodeSpec {
    int owner = -1;
    int soldiers = 0;
    int making = 0;

    bool operator==(const NodeSpec&) const = default;
};
using NodeSpecs = std::vector<NodeSpec>;

std::vector<NodeSpec> Describe(const State& s);
std::string ToString(const NodeSpecs& nodes);

// A state on the map in the given phase with the given nodes. The players'
// counts are set from the nodes as the rules count them, and the players who
// play are the given ones (all living players when the list is empty).
State MakeState(const graphgen::Data& map, int players, MoveType phase, const NodeSpecs& nodes,
                const std::vector<int>& playing = {});

}  // namespace zarvok::core1::state::testing
