/*
 * Checks a state against the rules' invariants and reports the first one broken as a message. A
 * first pass over the nodes checks each node's counts and owner and sums territory, soldiers and
 * production per owner. A second pass compares each living player's counts and soldier limit with
 * those sums and the limit table, and requires the dead to keep nothing. Then the players marked
 * Playing are matched against who the phase asks for; the territory phase decides this with its
 * own connectivity walk. A finished state also goes through the shared end check.
 */
#include "core1/state/invariants.h"

#include <cstddef>
#include <vector>

#include "corecommon/invariants.h"
#include "coreutils/rules.h"

namespace zarvok::core1::state {

namespace {

std::size_t idx(int i) { return static_cast<std::size_t>(i); }

using corecommon::InvariantAt;
using Sums = corecommon::OwnedSums;

std::string at(const char* what, std::size_t id) { return InvariantAt(what, id); }

// Owners whose nodes form more than one connected part, by a walk of its own.
std::vector<bool> splitOwners(const State& s) {
    // Each unlabelled owned node starts a depth-first walk over neighbours of the same owner,
    // which labels the whole component with the start node's index. Nodes are scanned in ascending
    // order, so a component's label is its lowest node. An owner is split when a later node
    // carries a label other than its first node's. For example, owner 0 on nodes 1 and 2 (joined)
    // and node 5 (apart): nodes 1 and 2 get label 1, node 5 gets label 5, so owner 0 is split.
    std::vector<bool> split(s.Players.size(), false);
    std::vector<int> component(s.Nodes.size(), -1);
    std::vector<int> firstComponent(s.Players.size(), -1);
    for (std::size_t n = 0; n < s.Nodes.size(); n++) {
        const int owner = s.Nodes[n].Owner;
        if (owner < 0) {
            continue;
        }
        if (component[n] < 0) {
            std::vector<int> todo{static_cast<int>(n)};
            component[n] = static_cast<int>(n);
            while (!todo.empty()) {
                const int curr = todo.back();
                todo.pop_back();
                for (int next : s.Nodes[idx(curr)].Neighbours) {
                    if (component[idx(next)] < 0 && s.Nodes[idx(next)].Owner == owner) {
                        component[idx(next)] = static_cast<int>(n);
                        todo.push_back(next);
                    }
                }
            }
        }
        // An owner's first node fixes the label its other nodes must share.
        int& first = firstComponent[idx(owner)];
        if (first < 0) {
            first = component[n];
        } else if (first != component[n]) {
            split[idx(owner)] = true;
        }
    }
    return split;
}

std::optional<std::string> checkPlaying(const State& s) {
    // Only the territory phase needs the walk. Other phases get an all-false vector so that the
    // lambda can still index it.
    const std::vector<bool> split =
        s.MoveType == MoveType::Territory ? splitOwners(s) : std::vector<bool>(s.Players.size(), false);
    // Who the phase should have marked Playing. It goes to corecommon::CheckPlayingFits together
    // with the counter playing.
    const auto should = [&](std::size_t p) {
        const Player& pl = s.Players[p];
        switch (s.MoveType) {
            case MoveType::Negotation:
                return !pl.Dead;
            case MoveType::Moves:
                return !pl.Dead && pl.CurrSoldiers != 0;
            case MoveType::Territory:
                return !pl.Dead && split[p];
            case MoveType::Soldiers:
                return !pl.Dead && pl.Territory > 0 && pl.CurrSoldiers < pl.MaxSoldiers;
            case MoveType::End:
                break;
        }
        return false;
    };
    int playing = 0;
    if (auto bad = corecommon::CheckPlayingFits(s, should, playing)) {
        return bad;
    }
    // Every phase but End needs at least one player, or the game could not advance.
    if (playing == 0 && s.MoveType != MoveType::End) {
        return "nobody plays the phase " + String(s.MoveType);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> FindInvariantViolation(const State& s) {
    const bool end = s.MoveType == MoveType::End;
    std::vector<Sums> sums(s.Players.size());
    for (std::size_t n = 0; n < s.Nodes.size(); n++) {
        const Node& node = s.Nodes[n];
        if (node.Soldiers < 0 || node.MakingSoldiers < 0) {
            return at("negative soldiers on node", n);
        }
        // A neutral node may hold neither standing soldiers nor soldiers in production.
        if (node.Owner == -1) {
            if (node.Soldiers != 0 || node.MakingSoldiers != 0) {
                return at("soldiers on neutral node", n);
            }
            continue;
        }
        // Ids below -1 are refused here, before the size comparison.
        if (node.Owner < -1 || idx(node.Owner) >= s.Players.size()) {
            return at("unknown owner of node", n);
        }
        const Player& owner = s.Players[idx(node.Owner)];
        // At the end, a dead winner may still own nodes. Any other dead owner is a violation.
        const bool winnerAtEnd = end && owner.DeathInfo.Result == coreutils::Result::Win;
        if (owner.Dead && !winnerAtEnd) {
            return at("dead owner of node", n);
        }
        sums[idx(node.Owner)].territory++;
        sums[idx(node.Owner)].soldiers += node.Soldiers;
        sums[idx(node.Owner)].making += node.MakingSoldiers;
    }
    for (std::size_t p = 0; p < s.Players.size(); p++) {
        const Player& pl = s.Players[p];
        // The dead are not compared with the sums, because their counts are cleared even when, as
        // the winner, they still own nodes.
        if (pl.Dead) {
            if (pl.Playing || pl.Territory != 0 || pl.CurrSoldiers != 0 || pl.MaxSoldiers != 0 ||
                pl.CreatingSoldiers != 0 || pl.TerritoryUntilNextSoldier != 0) {
                return at("dead player keeps something: player", p);
            }
            if (pl.DeathInfo.Text.empty()) {
                return at("dead player without a reason: player", p);
            }
            continue;
        }
        // CreatingSoldiers must equal the sum of MakingSoldiers over the player's nodes.
        if (pl.Territory != sums[p].territory || pl.CurrSoldiers != sums[p].soldiers ||
            pl.CreatingSoldiers != sums[p].making) {
            return at("counts differ from the nodes: player", p);
        }
        // Only the limit is compared with the table; TerritoryUntilNextSoldier is not checked.
        if (pl.MaxSoldiers != coreutils::MaxSoldiers(pl.Territory).maxSoldiers) {
            return at("soldier limit differs from the table: player", p);
        }
    }
    if (auto bad = checkPlaying(s)) {
        return bad;
    }
    if (end) {
        return corecommon::CheckEnd(s);
    }
    return std::nullopt;
}

}  // namespace zarvok::core1::state
