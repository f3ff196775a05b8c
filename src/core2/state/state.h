#pragma once

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core2/state/move_type.h"
#include "corecommon/soldier_moves.h"
#include "corecommon/state_base.h"
#include "coreutils/orders.h"
#include "coreutils/result.h"
#include "datstruct/set.h"
#include "graphgen/graphgen.h"
#include "utils/vecf.h"

namespace zarvok::core2::state {

// One movement of a joint order, and a joint order as a list ascending by
// (From, To), as both rule sets take it.
using corecommon::SoldierMove;
using corecommon::SoldierMoves;

// One node of the map as a state sees it. Pos and the neighbour lists belong to
// the map and are shared by every state of the game: they are views that stay
// valid as long as any state of that game exists.
struct Node {
    utils::VecF Pos;
    std::span<const int> Neighbours;     // adjacent nodes, ascending
    std::span<const int> Neighbourhood;  // adjacent nodes and the node itself, ascending
    bool City = false;                   // the node is its owner's city
    int Owner = -1;                      // player id, -1 for a neutral node
    int Soldiers = 0;                    // standing, ready to move
    int MakingSoldiers = 0;              // being made; only a city makes soldiers

    // Makes the node a neutral empty node (no longer a city).
    void Reset();

    bool operator==(const Node& o) const;
};

struct Player {
    bool Playing = true;  // must submit an order in the current phase
    int Territory = 0;
    // The city makes soldiers for the coming turn.
    bool CreatingSoldier = false;
    int CurrSoldiers = 0;
    int MaxSoldiers = 0;  // what the territory supports
    int CityNode = -1;    // -1 before the negotiation and after death
    bool Dead = false;
    coreutils::DeathInfo DeathInfo;

    bool operator==(const Player&) const = default;
};

// A snapshot of a One City game. A state never changes once it is handed out:
// every transition returns a new state and leaves this one as it was. Copies
// own their players and nodes and share the map, its adjacency and distances.
class State : public corecommon::StateBase<Node, Player, state::MoveType> {
public:
    State() = default;

    // The transitions. Each must be called in its own phase ("wrong state"
    // otherwise) with one checked order per playing player.
    State Negotation(const std::map<int, std::vector<int>>& nids) const;
    // One order matrix per playing player (an empty map: nobody moves). The
    // next state, and the nodes this turn made neutral because their owner
    // lost its city or they were cut off from it.
    std::pair<State, datstruct::Set> Move2(const std::map<int, coreutils::Moves>& moves) const;
    // Move2 driven by the joint order as a list (as MoveList takes it): the
    // same state and the same neutralised nodes, without the matrix.
    std::pair<State, datstruct::Set> Move2List(const SoldierMoves& moves) const;
    // The state part of Move2.
    State Move(const std::map<int, coreutils::Moves>& moves) const;
    // Move for the computer players' search: the same turn driven by the joint
    // order as a list (ascending by (From, To), each pair once), at a cost that
    // follows the nodes and the moving soldiers rather than the square of the
    // map. The list is asserted like the Classic one.
    State MoveList(const SoldierMoves& moves) const;
    // MoveList into a state whose lists are reused (next may be any state of
    // any game; it becomes the next state of this one).
    void MoveListInto(const SoldierMoves& moves, State& next) const;
    // Removes players at any phase (time out, surrender, draw, leaving).
    State Kill(const std::vector<int>& ids, const std::string& deathText) const;

private:
    void killPlayer(int pid, coreutils::Result result, const std::string& text);
    void killInPlace(const std::vector<int>& ids, const std::string& deathText);
    void finishTurn(std::vector<int>* reseted);
    std::vector<int> citylessPlayers(std::vector<int>* reseted);
    bool tryToEnd();
    void trimSplitedTerritory(std::vector<int>* reseted);
    void finishSoldiers();
    void recalculatePlayers();
};

// The first state of a game on the given map; absent unless 2 <= players <= 8.
std::optional<State> NewState(int players, std::shared_ptr<const graphgen::Data> gameMap);
std::optional<State> NewState(int players, graphgen::Data gameMap);

using corecommon::ToMatrix;
using corecommon::ToSoldierMoves;

}  // namespace zarvok::core2::state
