/*
 * Builds test states from per-node specs. MakeState starts from a fresh state on the map, then
 * overwrites the phase, the nodes and the players, so that each seat's territory, soldier count,
 * production flag, cap and playing flag follow from the specs. Describe and ToString turn a state
 * back into specs and readable text for comparisons and failure messages.
 */
#include <cstddef>
#include <sstream>

#include "one_city_fixtures.h"
#include "coreutils/rules.h"

namespace zarvok::core2::state::testing {

namespace {
std::size_t idx(int i) { return static_cast<std::size_t>(i); }
}  // namespace

// A city spec sets its owner's city node in MakeState, so it needs an owner of 0 or more.
NodeSpec City(int owner, int soldiers, int making) { return NodeSpec{owner, soldiers, making, true}; }
NodeSpec Plain(int owner, int soldiers) { return NodeSpec{owner, soldiers, 0, false}; }

NodeSpecs Describe(const State& s) {
    NodeSpecs out;
    for (const Node& n : s.Nodes) {
        out.push_back(NodeSpec{n.Owner, n.Soldiers, n.MakingSoldiers, n.City});
    }
    return out;
}

std::string ToString(const NodeSpecs& nodes) {
    std::ostringstream out;
    for (std::size_t i = 0; i < nodes.size(); i++) {
        out << i << ":(" << nodes[i].owner << "," << nodes[i].soldiers << "," << nodes[i].making
            << (nodes[i].city ? ",city" : "") << ") ";
    }
    return out.str();
}

State MakeState(const graphgen::Data& map, int players, const NodeSpecs& nodes, const std::vector<int>& dead,
                MoveType phase) {
    State s = *NewState(players, map);
    s.MoveType = phase;
    for (Player& p : s.Players) {
        // Players are reset first so the counts below come only from the specs.
        p = Player{};
    }
    for (std::size_t i = 0; i < nodes.size(); i++) {
        Node& n = s.Nodes[i];
        n.Owner = nodes[i].owner;
        n.Soldiers = nodes[i].soldiers;
        n.MakingSoldiers = nodes[i].making;
        n.City = nodes[i].city;
        if (n.City) {
            s.Players[idx(n.Owner)].CityNode = static_cast<int>(i);
        }
        if (n.Owner >= 0) {
            Player& p = s.Players[idx(n.Owner)];
            p.Territory++;
            p.CurrSoldiers += n.Soldiers;
            p.CreatingSoldier = p.CreatingSoldier || n.MakingSoldiers > 0;
        }
    }
    for (Player& p : s.Players) {
        p.MaxSoldiers = coreutils::MaxSoldiers(p.Territory).maxSoldiers;
        // In the turns a seat with no standing soldiers is not playing, even if its city is making
        // one.
        p.Playing = phase == MoveType::Negotation || p.CurrSoldiers != 0;
    }
    for (int pid : dead) {
        Player& p = s.Players[idx(pid)];
        // A dead seat loses its counts and flags, but its nodes keep their owner.
        p = Player{};
        p.Playing = false;
        p.Dead = true;
        p.DeathInfo = coreutils::DeathInfo{coreutils::Result::Lost, "Killed"};
    }
    return s;
}

}  // namespace zarvok::core2::state::testing
