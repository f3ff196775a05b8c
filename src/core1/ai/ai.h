#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core1/ai/evaluation.h"
#include "core1/ai/move_search.h"
#include "core1/ai/openings.h"
#include "core1/state/state.h"
#include "coreutils/orders.h"
#include "utils/rand.h"

namespace zarvok::core1::ai {

using MovStrategy = std::function<coreutils::Moves(const state::State&, utils::Rand&, int)>;

// The Classic rules as the move search sees them: the value of a seat is its
// normalised evaluation in the state the joint order leads to.
class ClassicWorld : public MoveWorld {
public:
    ClassicWorld(const state::State& s, EvalFunc evaluate, NormFunc normalize);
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
};

// A full move matrix of a seat from its sparse move.
coreutils::Moves ToMatrix(const state::State& s, const SeatMove& move);

MovStrategy BeanMoves1(int passes, Search search, EvalFunc evaluate, NormFunc normalize);
MovStrategy BeanMoves3(int passes, Search search, EvalFunc evaluate, NormFunc normalize);
Search LocalSearchStrategy();

// The output check of a move matrix for seat p: only p's nodes, no negative
// entries, only to the node itself or a neighbour, and every soldier of p
// assigned. Throws ConsistencyError with the check's text.
void checkMoveMatrix(const state::State& s, int pid, const coreutils::Moves& m);

// One computer player: a seat, its own generator and four strategies.
struct AI {
    int Pid = -1;
    std::optional<utils::Rand> Rnd;  // none until Init
    NegStrategy Neg;
    MovStrategy Mov;
    TerStrategy Ter;
    SolStrategy Sol;
    // The text of the last consistency check that made an answer fall back
    // to its safe form; empty when none ever fired.
    std::string LastFailure;

    void Init(int pid, int64_t seed);

    std::vector<int> Negotation(const state::State& s);
    int Territory(const state::State& s);
    std::vector<int> Soldiers(const state::State& s);
    coreutils::Moves Moves(const state::State& s);

    std::vector<int> NegotationForPid(const state::State& s, int pid);
    int TerritoryForPid(const state::State& s, int pid);
    std::vector<int> SoldiersForPid(const state::State& s, int pid);
    coreutils::Moves MovesForPid(const state::State& s, int pid);

private:
    utils::Rand& rnd();
};

// The constructors of the Classic computer players: entry k - 1 makes player
// type k ("AI:1", "AI:2").
using AIFactory = std::function<AI()>;
const std::vector<AIFactory>& AIBattery();
const std::vector<std::string>& AILabels();

}  // namespace zarvok::core1::ai
