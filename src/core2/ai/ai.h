#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core2/ai/evaluation.h"
#include "core2/state/state.h"
#include "corecommon/computer_players.h"
#include "corecommon/move_search.h"
#include "coreutils/orders.h"
#include "utils/rand.h"

namespace zarvok::core2::ai {

// The move search is the one both rule sets share; One City plugs in as a world.
using corecommon::Assumption;
using corecommon::Compact;
using corecommon::CompactRow;
using corecommon::LocalSearchStrategy;
using corecommon::Measure;
using corecommon::Search;
using corecommon::SeatMove;
using corecommon::Solution;

// The strategy slots of a computer player. Each gets the state, the player's
// own generator and the seat to answer for, and keeps no memory.
using NegStrategy = std::function<std::vector<int>(const state::State&, utils::Rand&, int)>;
using MovStrategy = std::function<coreutils::Moves(const state::State&, utils::Rand&, int)>;

// The One City rules as the move search sees them: the value of a seat is its
// normalised evaluation in the state the joint order leads to. Each value
// resolves the turn into the same reused state (MoveListInto).
using OneCityWorld = corecommon::StateWorld<state::State>;

// Negotiation: for every playing seat in order, random tuples of k nodes
// (k = seats still alive) until the state accepts one.
std::map<int, std::vector<int>> RandomNegotationForAll(const state::State& s, utils::Rand& rnd);
std::vector<int> RandomNegotation(const state::State& s, utils::Rand& rnd, int pid);

// From the best found so far, restart iters times from a completely random
// spread of the same soldiers over the same rows, improve it by a local
// search, and keep a strictly better result.
Solution reiteratedLocalSearch(utils::Rand& rnd, const Compact& move, const Measure& measure, int iters);
Search ReiteratedLocalSearch(int iters);

// The movement strategies over the shared search (BeanMoves1, BeanMoves3)
// and a seat's move as a full matrix (ToMatrix).
using corecommon::BeanMoves1;
using corecommon::BeanMoves3;
using corecommon::ToMatrix;

// One computer player: a seat, its own generator and a strategy per phase;
// a consistency check that fires makes it keep every soldier in place.
struct AI : corecommon::Seat {
    NegStrategy Neg;
    MovStrategy Mov;

    std::vector<int> Negotation(const state::State& s);
    coreutils::Moves Moves(const state::State& s);

    std::vector<int> NegotationForPid(const state::State& s, int pid);
    coreutils::Moves MovesForPid(const state::State& s, int pid);
};

// The constructors of the One City computer players: entry k - 1 makes player
// type k ("AI:1", "AI:2").
using AIFactory = std::function<AI()>;
const std::vector<AIFactory>& AIBattery();
const std::vector<std::string>& AILabels();

}  // namespace zarvok::core2::ai
