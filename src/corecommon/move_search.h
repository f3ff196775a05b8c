#pragma once

#include <functional>
#include <map>
#include <span>
#include <vector>

#include "corecommon/soldier_moves.h"
#include "utils/rand.h"

namespace zarvok::corecommon {

// One seat's move in compact form: a row per node that holds soldiers (any
// owner), in node order, with one entry per member of the node's neighbourhood
// (the node itself included, ascending). Rows of nodes the seat does not own
// are all zero.
using CompactRow = std::vector<int>;
using Compact = std::vector<CompactRow>;

struct Solution {
    double score = 0;
    Compact move;
};

// Larger is better.
using Measure = std::function<double(const Compact&)>;
using Search = std::function<Solution(utils::Rand&, const Compact&, const Measure&)>;

// One seat's move as a sparse list of (from, to, count), sorted by (from, to).
using SeatMove = SoldierMoves;
// The moves assumed for the seats that own soldiers.
using Assumption = std::map<int, SeatMove>;

// What the move search needs to know of a rule set: the board, and the value
// of a seat in the state that a joint order leads to (evaluated and
// normalised by the player's strategy).
class MoveWorld {
public:
    virtual ~MoveWorld() = default;
    virtual int NodeCount() const = 0;
    virtual int Soldiers(int nid) const = 0;
    virtual int Owner(int nid) const = 0;
    virtual std::span<const int> Neighbourhood(int nid) const = 0;
    virtual std::vector<int> Playing() const = 0;
    // joint: every seat's entries, sorted by (from, to).
    virtual double Value(int pid, const SoldierMoves& joint) const = 0;
};

// Every soldier reconsidered once, in shuffled order, at every position of its
// row; ties are broken at random. The score never decreases.
Solution LocalSearch(utils::Rand& rnd, const Compact& move, const Measure& measure);
// The row's soldiers spread at random over its positions.
CompactRow randomizeSingleNode(utils::Rand& rnd, const CompactRow& row);
Solution destroyAndRepair(utils::Rand& rnd, const Compact& move, const Measure& measure, bool prePost, int iters,
                          double portion);
Search DestroyAndRepair(bool prePost, int iters, double portion);
// LocalSearch as a search.
Search LocalSearchStrategy();

// Compact form of a seat's move and back.
Compact currentSolutionToIntermidiateRepresetation(const MoveWorld& world, const SeatMove& move);
SeatMove intermidiateToPidMove(const MoveWorld& world, const Compact& move);

// Every soldier of every seat sent to a random member of its neighbourhood.
Assumption makeRandomMove(const MoveWorld& world, utils::Rand& rnd);
// The best response of seat pid against one assumption, or against the sum
// over a list of them (starting from its move in the last one).
SeatMove optimizeForPlayer(const MoveWorld& world, utils::Rand& rnd, int pid, const Assumption& assumption,
                           const Search& search);
SeatMove optimizeForPlayer2(const MoveWorld& world, utils::Rand& rnd, int pid, const std::vector<Assumption>& list,
                            const Search& search);
// Iterated best response from a random start, seats in a shuffled order.
Assumption beanMoves1ForAll(const MoveWorld& world, utils::Rand& rnd, int passes, const Search& search);
// beanMoves1ForAll for 2 passes, then passes - 1 rounds against all earlier
// assumptions; the move of pid in the last one.
SeatMove beanMoves3(const MoveWorld& world, utils::Rand& rnd, int pid, int passes, const Search& search);

// Counts measure calls on this thread (for benchmarks and reports).
uint64_t MeasureCalls();
// Calls the measure and counts the call: what every search of any rule set
// uses to measure a move.
double Measured(const Measure& measure, const Compact& move);

}  // namespace zarvok::corecommon
