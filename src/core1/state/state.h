#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core1/state/move_type.h"
#include "corecommon/soldier_moves.h"
#include "corecommon/state_base.h"
#include "coreutils/orders.h"
#include "coreutils/result.h"
#include "datstruct/set.h"
#include "graphgen/graphgen.h"
#include "utils/vecf.h"

namespace zarvok::core1::state {

// One node of the map as a state sees it. Pos and the neighbour lists belong to
// the map and are shared by every state of the game: they are views that stay
// valid as long as any state of that game exists.
struct Node {
    utils::VecF Pos;
    std::span<const int> Neighbours;     // adjacent nodes, ascending
    std::span<const int> Neighbourhood;  // adjacent nodes and the node itself, ascending
    int Owner = -1;                      // player id, -1 for a neutral node
    int Soldiers = 0;                    // standing, ready to move
    int MakingSoldiers = 0;              // join Soldiers at the next conversion

    // Makes the node neutral, losing its soldiers and the soldiers being made.
    void Reset();

    bool operator==(const Node& o) const;
};

struct Player {
    bool Playing = true;  // must submit an order in the current phase
    int Territory = 0;
    int CurrSoldiers = 0;
    // Soldiers are built up to this number; soldiers above it are kept.
    int MaxSoldiers = 0;
    int CreatingSoldiers = 0;
    int TerritoryUntilNextSoldier = 0;
    bool Dead = false;
    coreutils::DeathInfo DeathInfo;

    bool operator==(const Player&) const = default;
};

// One movement of the joint order, and a joint order as a list ascending by
// (From, To), as both rule sets take it.
using corecommon::SoldierMove;
using corecommon::SoldierMoves;

// A snapshot of a Classic game. A state never changes once it is handed out:
// every transition returns a new state and leaves this one as it was. Copies
// own their players and nodes and share the map, its adjacency and distances.
class State : public corecommon::StateBase<Node, Player, state::MoveType> {
public:
    State() = default;

    // Validity of the orders of one player; false for every malformed order
    // (the negotiation and movement checks are the shared ones).
    bool CheckTerritoryInput(int pid, int nid) const;
    bool CheckSoldiersInput(int pid, const std::vector<int>& nids) const;

    // The transitions. Each must be called in its own phase ("wrong state"
    // otherwise) with one checked order per playing player.
    State Negotation(const std::map<int, std::vector<int>>& nids) const;
    // One order matrix per playing player; an empty map means nobody moves.
    State Move(const std::map<int, coreutils::Moves>& moves) const;
    // Move for the computer players' search: the same resolution driven by the
    // joint order as a list (ascending by (From, To), each pair once, diagonal
    // entries staying), at a cost that follows the nodes and the moving
    // soldiers rather than the square of the map. The list is asserted like
    // the joint matrix, and a list out of order stops with "moves out of order".
    State MoveList(const SoldierMoves& moves) const;
    State Territory(const std::map<int, int>& input) const;
    State Soldiers(const std::map<int, std::vector<int>>& input) const;
    // Removes players at any phase (time out, surrender, draw, leaving).
    State Kill(const std::vector<int>& ids, const std::string& deathText) const;

    // Assertions against programming errors (orders that reach them were
    // refused by the checks already).
    void CheckMoveMatrix2(const coreutils::Moves& matrix) const;
    void CheckMoveMatrix(const coreutils::Moves& matrix, int pid) const;

private:
    void checkMoveList(const SoldierMoves& moves) const;
    void killPlayer(int pid, coreutils::Result result, const std::string& text);
    void recalculatePlayers();
    void convertProduction();
    bool tryToEnd();
    void loadNextState(state::MoveType t);
    bool loadTerritoryPlaying();
    void killTerritoryless();
};

// The first state of a game on the given map; absent unless 2 <= players <= 8.
std::optional<State> NewState(int players, std::shared_ptr<const graphgen::Data> gameMap);
std::optional<State> NewState(int players, graphgen::Data gameMap);

using corecommon::ToMatrix;
using corecommon::ToSoldierMoves;

}  // namespace zarvok::core1::state
