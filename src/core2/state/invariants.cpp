/*
 * Checks a One City state against the rules and reports the first broken rule as text. checkNodes
 * runs first and fills per-player sums of territory, soldiers and soldiers being made.
 * checkPlayers compares each player's counts with those sums, so the order of the two calls
 * matters. Connectivity and the two-player minimum are checked only in the Moves phase. The End
 * phase adds the shared end check. Each check returns at its first failure, so a state with
 * several faults reports only the earliest in this order.
 */
#include "core2/state/invariants.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "corecommon/invariants.h"
#include "coreutils/rules.h"

namespace zarvok::core2::state {

namespace {

std::size_t idx(int i) { return static_cast<std::size_t>(i); }

using Sums = corecommon::OwnedSums;

std::string at(const char* what, std::size_t id) { return corecommon::InvariantAt(what, id); }

// At the end the winner is marked dead like everyone else but keeps its nodes, so its ownership
// must not count as a violation.
bool winnerAtEnd(const State& s, int pid) {
    return s.MoveType == MoveType::End && s.Players[idx(pid)].DeathInfo.Result == coreutils::Result::Win;
}

std::optional<std::string> checkNodes(const State& s, std::vector<Sums>& sums) {
    for (std::size_t n = 0; n < s.Nodes.size(); n++) {
        const Node& node = s.Nodes[n];
        if (node.Soldiers < 0 || node.MakingSoldiers < 0) {
            return at("negative soldiers on node", n);
        }
        // A neutral node must be entirely empty; it is skipped before the owner checks and adds to
        // no sums.
        if (node.Owner == -1) {
            if (node.Soldiers != 0 || node.MakingSoldiers != 0 || node.City) {
                return at("something on neutral node", n);
            }
            continue;
        }
        // Any owner other than -1 must be a valid player index.
        if (node.Owner < -1 || idx(node.Owner) >= s.Players.size()) {
            return at("unknown owner of node", n);
        }
        const Player& owner = s.Players[idx(node.Owner)];
        if (owner.Dead && !winnerAtEnd(s, node.Owner)) {
            return at("dead owner of node", n);
        }
        // For a living owner, the city flag must be set on its CityNode and cleared everywhere
        // else.
        if (!owner.Dead && node.City != (owner.CityNode == static_cast<int>(n))) {
            return at("city flag differs from the owner's city: node", n);
        }
        if (node.MakingSoldiers != 0 && !node.City) {
            return at("soldiers made outside a city: node", n);
        }
        sums[idx(node.Owner)].territory++;
        sums[idx(node.Owner)].soldiers += node.Soldiers;
        sums[idx(node.Owner)].making += node.MakingSoldiers;
    }
    return std::nullopt;
}

// Every node of a living player connects to its city through its own nodes.
std::optional<std::string> checkConnected(const State& s) {
    // One reached array serves all players: a traversal follows only same-owner edges, so players'
    // searches never cross into each other's nodes.
    std::vector<bool> reached(s.Nodes.size(), false);
    for (const Player& p : s.Players) {
        if (p.Dead) {
            continue;
        }
        // Starts from the city; checkPlayers has already confirmed that every living player's
        // CityNode is a valid node it owns.
        std::vector<int> todo{p.CityNode};
        reached[idx(p.CityNode)] = true;
        while (!todo.empty()) {
            const int curr = todo.back();
            todo.pop_back();
            for (int next : s.Nodes[idx(curr)].Neighbours) {
                // Only steps onto nodes of the same owner as the current node, so enemy or neutral
                // nodes block the path.
                if (!reached[idx(next)] && s.Nodes[idx(next)].Owner == s.Nodes[idx(curr)].Owner) {
                    reached[idx(next)] = true;
                    todo.push_back(next);
                }
            }
        }
    }
    for (std::size_t n = 0; n < s.Nodes.size(); n++) {
        const int owner = s.Nodes[n].Owner;
        // Any living player's node left unreached was cut off from its city.
        if (owner >= 0 && !s.Players[idx(owner)].Dead && !reached[n]) {
            return at("cut off from its city: node", n);
        }
    }
    return std::nullopt;
}

std::optional<std::string> checkPlayers(const State& s, const std::vector<Sums>& sums) {
    for (std::size_t p = 0; p < s.Players.size(); p++) {
        const Player& pl = s.Players[p];
        if (pl.Dead) {
            // A dead player must have every count cleared, hold no city, and not be marked
            // playing.
            if (pl.Playing || pl.Territory != 0 || pl.CurrSoldiers != 0 || pl.MaxSoldiers != 0 ||
                pl.CreatingSoldier || pl.CityNode != -1) {
                return at("dead player keeps something: player", p);
            }
            if (pl.DeathInfo.Text.empty()) {
                return at("dead player without a reason: player", p);
            }
            continue;
        }
        // Before any city is chosen, a living player owns nothing, so the count checks below would
        // not apply.
        if (s.MoveType == MoveType::Negotation) {
            if (pl.CityNode != -1 || pl.Territory != 0) {
                return at("a city before the negotiation: player", p);
            }
            continue;
        }
        if (pl.CityNode < 0 || idx(pl.CityNode) >= s.Nodes.size() ||
            s.Nodes[idx(pl.CityNode)].Owner != static_cast<int>(p) || !s.Nodes[idx(pl.CityNode)].City) {
            return at("living player without its city: player", p);
        }
        if (pl.Territory != sums[p].territory || pl.CurrSoldiers != sums[p].soldiers) {
            return at("counts differ from the nodes: player", p);
        }
        // The soldier limit must equal the rules table's value for the current territory.
        if (pl.MaxSoldiers != coreutils::MaxSoldiers(pl.Territory).maxSoldiers) {
            return at("soldier limit differs from the table: player", p);
        }
        // The city makes exactly the shortfall: with MaxSoldiers 10 and 7 soldiers standing, 3 are
        // made; with 12 standing, 0.
        if (sums[p].making != std::max(pl.MaxSoldiers - pl.CurrSoldiers, 0)) {
            return at("the city does not make the missing soldiers: player", p);
        }
        // The production flag is true exactly when something is being made.
        if (pl.CreatingSoldier != (sums[p].making > 0)) {
            return at("production flag differs from the city: player", p);
        }
    }
    return std::nullopt;
}

std::optional<std::string> checkPlaying(const State& s) {
    // Negotiation expects every living player to be playing; Moves expects only the living who
    // still have soldiers; End expects nobody.
    const auto should = [&](std::size_t p) {
        const Player& pl = s.Players[p];
        switch (s.MoveType) {
            case MoveType::Negotation:
                return !pl.Dead;
            case MoveType::Moves:
                return !pl.Dead && pl.CurrSoldiers != 0;
            case MoveType::End:
                break;
        }
        return false;
    };
    int playing = 0;
    return corecommon::CheckPlayingFits(s, should, playing);
}

}  // namespace

std::optional<std::string> FindInvariantViolation(const State& s) {
    // Sized by players and filled by checkNodes before checkPlayers reads them.
    std::vector<Sums> sums(s.Players.size());
    if (auto bad = checkNodes(s, sums)) {
        return bad;
    }
    if (auto bad = checkPlayers(s, sums)) {
        return bad;
    }
    // Only a running movement phase needs two survivors and connected territories.
    if (s.MoveType == MoveType::Moves) {
        if (s.AlivePlayers().size() < 2) {
            return "fewer than two players left in a running game";
        }
        if (auto bad = checkConnected(s)) {
            return bad;
        }
    }
    if (auto bad = checkPlaying(s)) {
        return bad;
    }
    if (s.MoveType == MoveType::End) {
        return corecommon::CheckEnd(s);
    }
    return std::nullopt;
}

}  // namespace zarvok::core2::state
