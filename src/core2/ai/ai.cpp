/*
 * Computer players for One City. Negotiation draws random node tuples through the shared helpers.
 * Movement runs a pluggable strategy, optionally over an iterated local search. AI binds both
 * strategies to a seat with its own generator. When a consistency check fires during movement, the
 * message is kept and the seat's soldiers stay in place. AIBattery and AILabels line up by index:
 * entry k - 1 builds and names player type k.
 */
#include "core2/ai/ai.h"

#include <cstddef>
#include <utility>

#include "utils/errors.h"

namespace zarvok::core2::ai {

std::map<int, std::vector<int>> RandomNegotationForAll(const state::State& s, utils::Rand& rnd) {
    return corecommon::RandomNegotationForAllOf(s, rnd);
}

std::vector<int> RandomNegotation(const state::State& s, utils::Rand& rnd, int pid) {
    return corecommon::RandomNegotationOf(s, rnd, pid);
}

// Every restart scrambles the rows of the best solution found so far, not those of the previous
// restart, so a weak local optimum never becomes the new base.
Solution reiteratedLocalSearch(utils::Rand& rnd, const Compact& move, const Measure& measure, int iters) {
    Solution best{0, move};
    best.score = corecommon::Measured(measure, best.move);
    Compact scrambled;
    for (int it = 0; it < iters; it++) {
        scrambled.clear();
        for (const CompactRow& row : best.move) {
            scrambled.push_back(corecommon::randomizeSingleNode(rnd, row));
        }
        Solution c = corecommon::LocalSearch(rnd, scrambled, measure);
        // Strictly greater only: a tie keeps the earlier solution, so with iters = 0 the input
        // move comes back with its measured score.
        if (c.score > best.score) {
            best = std::move(c);
        }
    }
    return best;
}

Search ReiteratedLocalSearch(int iters) {
    return [iters](utils::Rand& rnd, const Compact& move, const Measure& measure) {
        return reiteratedLocalSearch(rnd, move, measure, iters);
    };
}

std::vector<int> AI::Negotation(const state::State& s) { return NegotationForPid(s, Pid); }
coreutils::Moves AI::Moves(const state::State& s) { return MovesForPid(s, Pid); }

// rnd() supplies this seat's own generator, so each seat's draws stay independent of the others.
std::vector<int> AI::NegotationForPid(const state::State& s, int pid) { return Neg(s, rnd(), pid); }

coreutils::Moves AI::MovesForPid(const state::State& s, int pid) {
    try {
        return Mov(s, rnd(), pid);
    } catch (const ConsistencyError& e) {
        // The message is kept on the seat so the fallback can be inspected later; the caught error
        // goes no further.
        LastFailure = e.what();
        return corecommon::StayInPlace(s, pid);
    }
}

namespace {

AI makeAI(MovStrategy mov) {
    AI ai;
    ai.Neg = RandomNegotation;
    ai.Mov = std::move(mov);
    return ai;
}

}  // namespace

const std::vector<AIFactory>& AIBattery() {
    static const std::vector<AIFactory> battery{
        [] { return makeAI(BeanMoves1(2, LocalSearchStrategy(), EvalBasic(1.0), LinearNormalization)); },
        [] { return makeAI(BeanMoves3(4, ReiteratedLocalSearch(10), EvalBasic(1.0), LinearNormalization)); },
    };
    return battery;
}

const std::vector<std::string>& AILabels() {
    static const std::vector<std::string> labels{"AI:1", "AI:2"};
    return labels;
}

}  // namespace zarvok::core2::ai
