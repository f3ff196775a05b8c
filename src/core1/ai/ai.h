#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core1/ai/evaluation.h"
#include "core1/ai/openings.h"
#include "core1/state/state.h"
#include "corecommon/computer_players.h"
#include "corecommon/move_search.h"
#include "coreutils/orders.h"
#include "utils/rand.h"

namespace zarvok::core1::ai {

// The move search is the one both rule sets share.
using corecommon::Assumption;
using corecommon::Compact;
using corecommon::CompactRow;
using corecommon::DestroyAndRepair;
using corecommon::LocalSearchStrategy;
using corecommon::Measure;
using corecommon::Search;
using corecommon::SeatMove;
using corecommon::Solution;

using MovStrategy = std::function<coreutils::Moves(const state::State&, utils::Rand&, int)>;

// The Classic rules as the move search sees them: the value of a seat is its
// normalised evaluation in the state the joint order leads to.
using ClassicWorld = corecommon::StateWorld<state::State>;

// The movement strategies over the shared search (BeanMoves1, BeanMoves3)
// and a seat's move as a full matrix (ToMatrix).
using corecommon::BeanMoves1;
using corecommon::BeanMoves3;
using corecommon::ToMatrix;

// The output check of a move matrix for seat p: only p's nodes, no negative
// entries, only to the node itself or a neighbour, and every soldier of p
// assigned. Throws ConsistencyError with the check's text.
void checkMoveMatrix(const state::State& s, int pid, const coreutils::Moves& m);

// One computer player: a seat, its own generator and four strategies.
struct AI : corecommon::Seat {
    NegStrategy Neg;
    MovStrategy Mov;
    TerStrategy Ter;
    SolStrategy Sol;

    std::vector<int> Negotation(const state::State& s);
    int Territory(const state::State& s);
    std::vector<int> Soldiers(const state::State& s);
    coreutils::Moves Moves(const state::State& s);

    std::vector<int> NegotationForPid(const state::State& s, int pid);
    int TerritoryForPid(const state::State& s, int pid);
    std::vector<int> SoldiersForPid(const state::State& s, int pid);
    coreutils::Moves MovesForPid(const state::State& s, int pid);
};

// The constructors of the Classic computer players: entry k - 1 makes player
// type k ("AI:1", "AI:2").
using AIFactory = std::function<AI()>;
const std::vector<AIFactory>& AIBattery();
const std::vector<std::string>& AILabels();

}  // namespace zarvok::core1::ai
