#pragma once

// What the states of both rule sets hold and answer alike: the phase, the
// players and the nodes, the map they share with every state of the game, who
// plays, the start distances, the walks and the order checks both apply.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "corecommon/order_checks.h"
#include "corecommon/rule_state.h"
#include "corecommon/shared_map.h"
#include "corecommon/state_queries.h"
#include "coreutils/orders.h"
#include "coreutils/result.h"
#include "coreutils/rules.h"
#include "datstruct/set.h"
#include "graphgen/graphgen.h"
#include "utils/errors.h"
#include "utils/rand.h"

namespace zarvok::corecommon {

// A rule set's state derives from StateBase<its node, its player, its phases>;
// the phases start with Negotation. Copies own their players and nodes and
// share the map, its adjacency and distances.
template <class StateT>
std::optional<StateT> NewStateOf(int players, std::shared_ptr<const graphgen::Data> gameMap);

template <RuleNode NodeT, RulePlayer PlayerT, class MoveTypeT>
class StateBase {
public:
    MoveTypeT MoveType = MoveTypeT::Negotation;
    std::vector<PlayerT> Players;  // indexed by player id
    std::vector<NodeT> Nodes;      // indexed by node id

    // What never changes during a game.
    const std::vector<std::vector<bool>>& Matrix() const { return map_->data->Matrix; }  // adjacency
    const std::vector<std::vector<int>>& DistanceMatrix() const { return map_->data->MinimalPathDistance; }  // in edges
    // The least distance between the start nodes one player proposes, indexed
    // by the number of players taking part.
    const std::vector<int>& MinimalDistanceBetweenNodes() const { return map_->minimalDistanceBetweenNodes; }
    const graphgen::Data& GraphGenData() const { return *map_->data; }
    const std::shared_ptr<const graphgen::Data>& GraphGenDataPtr() const { return map_->data; }

    // Validity of the orders of one player; false for every malformed order.
    bool CheckNegotationInput(int /*pid*/, const std::vector<int>& nids) const {
        return NegotiationOrderValid(*this, nids);
    }
    bool CheckMoveInput(int pid, const coreutils::Moves& moves) const { return MoveOrderValid(*this, pid, moves); }

    std::vector<int> Playing() const { return PlayingOf(*this); }            // ascending
    std::vector<int> AlivePlayers() const { return AlivePlayersOf(*this); }  // ascending
    bool NodesTooClose(int n1, int n2) const { return NodesTooCloseIn(*this, n1, n2); }
    // Depth-first walk over the connected part of curr's owner (neutral nodes
    // join neutral nodes), neighbours in ascending order; foo sees every node
    // when it enters seen. Nodes in seen are not entered.
    void DfsByOwner(int curr, datstruct::Set& seen, const std::function<void(int)>& foo = nullptr) const {
        DfsByOwnerOf(*this, curr, seen, foo);
    }

    // Same phase, players and nodes (the shared map is not compared).
    bool operator==(const StateBase& o) const {
        return MoveType == o.MoveType && Players == o.Players && Nodes == o.Nodes;
    }

protected:
    template <class StateT>
    friend std::optional<StateT> NewStateOf(int players, std::shared_ptr<const graphgen::Data> gameMap);

    // The first state of a game on the map: every node neutral, every player
    // playing the negotiation. False unless 2 <= players <= 8; "no map"
    // without a map.
    bool startGame(int players, std::shared_ptr<const graphgen::Data> gameMap) {
        if (players < 2 || players > 8) {
            return false;
        }
        map_ = NewSharedMap(players, std::move(gameMap));
        MoveType = MoveTypeT::Negotation;
        Players.assign(static_cast<std::size_t>(players), PlayerT{});
        Nodes = NewNodes<NodeT>(*map_);
        return true;
    }

    // "wrong state" outside the phase t.
    void assertPhase(MoveTypeT t) const {
        if (MoveType != t) {
            throw ProgrammingError("wrong state");
        }
    }
    // nid itself, or "no such node".
    int nodeIndex(int nid) const {
        if (nid < 0 || static_cast<std::size_t>(nid) >= Nodes.size()) {
            throw ProgrammingError("no such node");
        }
        return nid;
    }
    // pid itself, or "no such player".
    int playerIndex(int pid) const {
        if (pid < 0 || static_cast<std::size_t>(pid) >= Players.size()) {
            throw ProgrammingError("no such player");
        }
        return pid;
    }

    // The negotiation on this state (a copy of the phase's state): every
    // seat's proposals checked, the start nodes handed out by MaxMinDistance
    // (its generator seeded with 0, as every peer does), each start node the
    // seat's with one soldier, then the movement phase. place(node, player,
    // nid) adds what the rule set gives a start node besides.
    template <class Place>
    void negotiate(const std::map<int, std::vector<int>>& nids, Place place) {
        assertPhase(MoveTypeT::Negotation);
        for (const auto& [pid, list] : nids) {
            playerIndex(pid);
            for (int nid : list) {
                nodeIndex(nid);
            }
        }
        utils::Rand rnd(0);
        for (const auto& [pid, nid] : coreutils::MaxMinDistance(rnd, nids, DistanceMatrix())) {
            NodeT& node = Nodes[static_cast<std::size_t>(nid)];
            node.Owner = pid;
            node.Soldiers = 1;
            PlayerT& p = Players[static_cast<std::size_t>(pid)];
            p.CurrSoldiers = 1;
            p.MaxSoldiers = 1;
            p.Territory = 1;
            p.Playing = true;
            place(node, p, nid);
        }
        MoveType = MoveTypeT::Moves;
    }

    // The last player left wins (kill(pid, Win, "Won") clears it as the rule
    // set clears a player that leaves); the game ends when at most one is
    // left. The winner keeps its nodes on the final map. False while two or
    // more play on.
    template <class Kill>
    bool endWhenOneLeft(Kill kill) {
        int alive = 0;
        int last = -1;
        for (std::size_t p = 0; p < Players.size(); p++) {
            if (!Players[p].Dead) {
                alive++;
                last = static_cast<int>(p);
            }
        }
        if (alive > 1) {
            return false;
        }
        if (last >= 0) {
            kill(last, coreutils::Result::Win, "Won");
        }
        MoveType = MoveTypeT::End;
        return true;
    }

    std::shared_ptr<const SharedMap> map_;
};

// The first state of a game on the map; absent unless 2 <= players <= 8.
template <class StateT>
std::optional<StateT> NewStateOf(int players, std::shared_ptr<const graphgen::Data> gameMap) {
    StateT s;
    if (!s.startGame(players, std::move(gameMap))) {
        return std::nullopt;
    }
    return s;
}

}  // namespace zarvok::corecommon
