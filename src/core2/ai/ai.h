#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core1/ai/move_search.h"
#include "core2/ai/evaluation.h"
#include "core2/state/state.h"
#include "coreutils/orders.h"
#include "utils/rand.h"

namespace zarvok::core2::ai {

// The move search is the Classic players' one; One City plugs in as a world.
using core1::ai::Assumption;
using core1::ai::Compact;
using core1::ai::CompactRow;
using core1::ai::Measure;
using core1::ai::Search;
using core1::ai::SeatMove;
using core1::ai::Solution;

// The strategy slots of a computer player. Each gets the state, the player's
// own generator and the seat to answer for, and keeps no memory.
using NegStrategy = std::function<std::vector<int>(const state::State&, utils::Rand&, int)>;
using MovStrategy = std::function<coreutils::Moves(const state::State&, utils::Rand&, int)>;

// The One City rules as the move search sees them: the value of a seat is its
// normalised evaluation in the state the joint order leads to. Each value
// resolves the turn into the same reused state.
class OneCityWorld : public core1::ai::MoveWorld {
public:
    OneCityWorld(const state::State& s, EvalFunc evaluate, NormFunc normalize);
    int NodeCount() const override;
    int Soldiers(int nid) const override;
    int Owner(int nid) const override;
    std::span<const int> Neighbourhood(int nid) const override;
    std::vector<int> Playing() const override;
    double Value(int pid, const state::SoldierMoves& joint) const override;

private:
    const state::State& s_;
    EvalFunc evaluate_;
    NormFunc normalize_;
    mutable state::State next_;
};

// Negotiation: for every playing seat in order, random tuples of k nodes
// (k = seats still alive) until the state accepts one.
std::map<int, std::vector<int>> RandomNegotationForAll(const state::State& s, utils::Rand& rnd);
std::vector<int> RandomNegotation(const state::State& s, utils::Rand& rnd, int pid);

// From the best found so far, restart iters times from a completely random
// spread of the same soldiers over the same rows, improve it by a local
// search, and keep a strictly better result.
Solution reiteratedLocalSearch(utils::Rand& rnd, const Compact& move, const Measure& measure, int iters);
Search ReiteratedLocalSearch(int iters);
Search LocalSearchStrategy();

MovStrategy BeanMoves1(int passes, Search search, EvalFunc evaluate, NormFunc normalize);
MovStrategy BeanMoves3(int passes, Search search, EvalFunc evaluate, NormFunc normalize);

// A full move matrix of a seat from its sparse move.
coreutils::Moves ToMatrix(const state::State& s, const SeatMove& move);

// One computer player: a seat, its own generator and a strategy per phase.
struct AI {
    int Pid = -1;
    std::optional<utils::Rand> Rnd;  // none until Init
    NegStrategy Neg;
    MovStrategy Mov;
    // The text of the last consistency check that made an answer fall back
    // to keeping every soldier in place; empty when none ever fired.
    std::string LastFailure;

    void Init(int pid, int64_t seed);

    std::vector<int> Negotation(const state::State& s);
    coreutils::Moves Moves(const state::State& s);

    std::vector<int> NegotationForPid(const state::State& s, int pid);
    coreutils::Moves MovesForPid(const state::State& s, int pid);

private:
    utils::Rand& rnd();
};

// The constructors of the One City computer players: entry k - 1 makes player
// type k ("AI:1", "AI:2").
using AIFactory = std::function<AI()>;
const std::vector<AIFactory>& AIBattery();
const std::vector<std::string>& AILabels();

}  // namespace zarvok::core2::ai
