#pragma once

#include <string>
#include <vector>

#include "core2/state/state.h"
#include "graphgen/graphgen.h"
#include "map_fixtures.h"

namespace zarvok::core2::state::testing {

using corecommon::testing::Edges;
using corecommon::testing::MakeMap;

// What a test says about one node.
struct NodeSpec {
    int owner = -1;
    int soldiers = 0;
    int making = 0;
    bool city = false;

    bool operator==(const NodeSpec&) const = default;
};
using NodeSpecs = std::vector<NodeSpec>;

// Shorthands for the tables: a city, and a plain node.
NodeSpec City(int owner, int soldiers, int making = 0);
NodeSpec Plain(int owner, int soldiers = 0);
inline const NodeSpec Neutral{};

NodeSpecs Describe(const State& s);
std::string ToString(const NodeSpecs& nodes);

// A state in the Moves phase (or the given one) on the map with the given
// nodes. Each player's city is its node flagged as a city; players in dead
// are out ("Killed"). The counts are set as the recount sets them (production
// as given on the nodes), and the players with soldiers play.
State MakeState(const graphgen::Data& map, int players, const NodeSpecs& nodes, const std::vector<int>& dead = {},
                MoveType phase = MoveType::Moves);

}  // namespace zarvok::core2::state::testing
