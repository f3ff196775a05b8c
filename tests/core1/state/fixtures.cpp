/*
 * Builds test states from short per-node descriptions and turns states back into them. MakeState
 * starts from NewState, then overwrites the phase and each listed node's owner, soldiers and
 * production. It resets every player, marks who plays, and recounts territory, soldiers and
 * production from the nodes before it takes the limits from coreutils::MaxSoldiers. Describe and
 * ToString give the reverse view that tests compare and print.
 */
#include "fixtures.h"

#include <cstddef>
#include <sstream>

#include "coreutils/rules.h"

namespace zarvok::core1::state::testing {

namespace {
// Turns a player id into a vector index; callers pass only non-negative ids.
std::size_t idx(int i) { return static_cast<std::size_t>(i); }
}  // namespace

std::vector<NodeSpec> Describe(const State& s) {
    std::vector<NodeSpec> out;
    for (const Node& n : s.Nodes) {
        // Keeps node order, so entry i of the result describes node i.
        out.push_back(NodeSpec{n.Owner, n.Soldiers, n.MakingSoldiers});
    }
    return out;
}

std::string ToString(const NodeSpecs& nodes) {
    std::ostringstream out;
    for (std::size_t i = 0; i < nodes.size(); i++) {
        // Node 0 owned by player 1 with 2 soldiers prints as "0:(1,2,0) ", with a trailing space,
        // so two maps that differ print side by side in a failure message.
        out << i << ":(" << nodes[i].owner << "," << nodes[i].soldiers << "," << nodes[i].making << ") ";
    }
    return out.str();
}

State MakeState(const graphgen::Data& map, int players, MoveType phase, const NodeSpecs& nodes,
                const std::vector<int>& playing) {
    // The optional is dereferenced without a check, so players must be a count NewState accepts.
    State s = *NewState(players, map);
    s.MoveType = phase;
    // Only the first nodes.size() nodes are overwritten; any later node keeps the neutral, empty
    // values from NewState.
    for (std::size_t i = 0; i < nodes.size(); i++) {
        s.Nodes[i].Owner = nodes[i].owner;
        s.Nodes[i].Soldiers = nodes[i].soldiers;
        s.Nodes[i].MakingSoldiers = nodes[i].making;
    }
    for (Player& p : s.Players) {
        // Clears everything NewState set, including death data, because the counts are rebuilt
        // from the nodes below.
        p = Player{};
        // With an empty list every player plays; otherwise all start out and only the listed ids
        // are switched on.
        p.Playing = playing.empty();
    }
    for (int pid : playing) {
        s.Players[idx(pid)].Playing = true;
    }
    for (const Node& n : s.Nodes) {
        // Neutral nodes (owner -1) count for nobody.
        if (n.Owner >= 0) {
            Player& p = s.Players[idx(n.Owner)];
            p.Territory++;
            p.CurrSoldiers += n.Soldiers;
            p.CreatingSoldiers += n.MakingSoldiers;
        }
    }
    for (Player& p : s.Players) {
        // Limits are taken only after all nodes are counted, because they depend on the final
        // territory.
        const auto limit = coreutils::MaxSoldiers(p.Territory);
        p.MaxSoldiers = limit.maxSoldiers;
        p.TerritoryUntilNextSoldier = limit.territoryUntilNextSoldier;
    }
    return s;
}

}  // namespace zarvok::core1::state::testing
