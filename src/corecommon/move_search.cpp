/*
 * Finds a seat's soldier orders by best response. A seat's sparse move list is turned into the
 * compact form, a Search (local search or destroy-and-repair) improves it against a measure, and
 * the result is turned back into a sorted list. The measure joins the seat's compact move with the
 * other seats' fixed entries and sums the world's value for the seat over one or more assumptions.
 * Every measure call made through Measured is counted per thread.
 */
#include "corecommon/move_search.h"

#include <algorithm>

#include "coreutils/rules.h"
#include "corecommon/normalization.h"
#include "utils/random.h"

namespace zarvok::corecommon {

namespace {

std::size_t idx(int i) { return static_cast<std::size_t>(i); }

// Being thread_local, each thread counts only its own calls; MeasureCalls reads the calling
// thread's value.
thread_local uint64_t measureCalls = 0;

double measured(const Measure& measure, const Compact& move) { return Measured(measure, move); }

// One soldier of a compact move: its row and its position in that row; LocalSearch lists one per
// soldier.
struct SoldierMove2 {
    int nnid1;  // row
    int nnid2;  // position in the row
};

// Nodes that hold soldiers, in node order: the rows of the compact form.
std::vector<int> rowNodes(const MoveWorld& world) {
    // Depends only on the world, so every seat's compact form has the same rows in the same order.
    std::vector<int> nodes;
    for (int v = 0; v < world.NodeCount(); v++) {
        if (world.Soldiers(v) != 0) {
            nodes.push_back(v);
        }
    }
    return nodes;
}

// Row r stands for node rows[r] and position k for the k-th member of its neighbourhood; zero
// entries are dropped. Rows ascend by node and neighbourhoods ascend, so entries come out sorted
// by (from, to), as the std::merge in JointMeasure needs.
void appendEntries(const MoveWorld& world, const std::vector<int>& rows, const Compact& move, SeatMove& out) {
    for (std::size_t r = 0; r < rows.size(); r++) {
        const auto nbh = world.Neighbourhood(rows[r]);
        for (std::size_t k = 0; k < move[r].size(); k++) {
            if (move[r][k] != 0) {
                out.push_back(SoldierMove{rows[r], nbh[k], move[r][k]});
            }
        }
    }
}

// The other seats' entries of an assumption, merged and sorted.
SeatMove othersOf(const Assumption& assumption, int pid) {
    SeatMove out;
    for (const auto& [q, move] : assumption) {
        if (q != pid) {
            out.insert(out.end(), move.begin(), move.end());
        }
    }
    // Each seat's list is sorted on its own, but their concatenation is not, so the whole is
    // sorted again.
    std::sort(out.begin(), out.end(), ByFromTo);
    return out;
}

// The measure of seat pid: its compact move joined with the others' fixed
// moves, resolved and valued by the world. Buffers are reused across calls.
class JointMeasure {
public:
    JointMeasure(const MoveWorld& world, int pid, std::vector<SeatMove> others)
        : world_(world), pid_(pid), rows_(rowNodes(world)), others_(std::move(others)) {}

    // Against one others list this is the seat's value for one assumption; against several
    // (optimizeForPlayer2) it is the sum, costing one world Value call per list. Both merge inputs
    // are sorted, so joint stays sorted for Value.
    double operator()(const Compact& move) {
        mine_.clear();
        appendEntries(world_, rows_, move, mine_);
        double sum = 0;
        for (const SeatMove& others : others_) {
            joint_.clear();
            std::merge(others.begin(), others.end(), mine_.begin(), mine_.end(), std::back_inserter(joint_), ByFromTo);
            sum += world_.Value(pid_, joint_);
        }
        return sum;
    }

private:
    const MoveWorld& world_;
    int pid_;
    std::vector<int> rows_;
    std::vector<SeatMove> others_;
    SeatMove mine_;
    SeatMove joint_;
};

// Returned by moveOf for a seat with no entry, so the reference outlives the call.
SeatMove emptyMove;

const SeatMove& moveOf(const Assumption& a, int pid) {
    auto it = a.find(pid);
    return it == a.end() ? emptyMove : it->second;
}

SeatMove respond(const MoveWorld& world, utils::Rand& rnd, int pid, const SeatMove& start,
                 std::vector<SeatMove> others, const Search& search) {
    JointMeasure joint(world, pid, std::move(others));
    const Measure measure = [&joint](const Compact& x) { return joint(x); };
    // The measure holds joint by reference; joint lives until respond returns, after search has
    // finished.
    const Solution sol = search(rnd, currentSolutionToIntermidiateRepresetation(world, start), measure);
    return intermidiateToPidMove(world, sol.move);
}

}  // namespace

uint64_t MeasureCalls() { return measureCalls; }

double Measured(const Measure& measure, const Compact& move) {
    ++measureCalls;
    return measure(move);
}

Compact currentSolutionToIntermidiateRepresetation(const MoveWorld& world, const SeatMove& move) {
    Compact out;
    // k walks the sorted move once across all rows. Example: node 4 with neighbourhood {2, 4, 5}
    // and entries (4,2,1), (4,5,2) gives row {1, 0, 2}; an entry whose target is not in the
    // neighbourhood is dropped.
    std::size_t k = 0;
    for (int v : rowNodes(world)) {
        const auto nbh = world.Neighbourhood(v);
        CompactRow row(nbh.size(), 0);
        // Entries of rows without soldiers (none in a valid move) are skipped.
        while (k < move.size() && move[k].From < v) {
            k++;
        }
        for (; k < move.size() && move[k].From == v; k++) {
            const auto at = std::lower_bound(nbh.begin(), nbh.end(), move[k].To);
            if (at != nbh.end() && *at == move[k].To) {
                row[idx(static_cast<int>(at - nbh.begin()))] += move[k].Count;
            }
        }
        out.push_back(std::move(row));
    }
    return out;
}

SeatMove intermidiateToPidMove(const MoveWorld& world, const Compact& move) {
    SeatMove out;
    appendEntries(world, rowNodes(world), move, out);
    return out;
}

Solution LocalSearch(utils::Rand& rnd, const Compact& move, const Measure& measure) {
    Compact w = move;
    // One entry per soldier: a count of 3 at row 0, position 2 gives three entries {0, 2}.
    std::vector<SoldierMove2> soldiers;
    for (std::size_t r = 0; r < w.size(); r++) {
        for (std::size_t k = 0; k < w[r].size(); k++) {
            for (int c = 0; c < w[r][k]; c++) {
                soldiers.push_back(SoldierMove2{static_cast<int>(r), static_cast<int>(k)});
            }
        }
    }
    utils::Shuffle(rnd, soldiers);
    std::vector<int> bestPositions;
    for (const SoldierMove2& s : soldiers) {
        CompactRow& row = w[idx(s.nnid1)];
        // The soldier is taken out, then tried at each position of its row, one measure call per
        // try; its old position is among them. A row of 4 positions costs 4 calls per soldier,
        // plus one final call for the score.
        row[idx(s.nnid2)] -= 1;
        double best = -1;
        bestPositions.clear();
        for (std::size_t t = 0; t < row.size(); t++) {
            row[t] += 1;
            const double v = measured(measure, w);
            row[t] -= 1;
            if (v > best) {
                best = v;
                bestPositions.assign(1, static_cast<int>(t));
            } else if (v == best) {
                bestPositions.push_back(static_cast<int>(t));
            }
        }
        if (bestPositions.empty()) {
            // Only values that compare to nothing: the soldier stays put.
            row[idx(s.nnid2)] += 1;
            continue;
        }
        const int64_t pick = rnd.Intn(static_cast<int64_t>(bestPositions.size()));
        row[idx(bestPositions[static_cast<std::size_t>(pick)])] += 1;
    }
    const double score = measured(measure, w);
    return Solution{score, std::move(w)};
}

CompactRow randomizeSingleNode(utils::Rand& rnd, const CompactRow& row) {
    int soldiers = 0;
    for (int c : row) {
        soldiers += c;
    }
    CompactRow out(row.size(), 0);
    for (int position : coreutils::CombinationWithRepetetion(rnd, static_cast<int>(row.size()), soldiers)) {
        out[idx(position)] += 1;
    }
    return out;
}

Solution destroyAndRepair(utils::Rand& rnd, const Compact& move, const Measure& measure, bool prePost, int iters,
                          double portion) {
    // best keeps a move together with its measured score; the ConsistencyError checks below
    // measure again to test that they agree.
    Solution best{0, move};
    best.score = measured(measure, best.move);
    if (prePost) {
        best = LocalSearch(rnd, best.move, measure);
    }
    for (int it = 0; it < iters; it++) {
        Compact c = best.move;
        Compact destroyed;
        std::vector<int> table;
        // Each row is redrawn independently with probability portion; destroyed's k-th row stands
        // for row table[k].
        for (std::size_t i = 0; i < best.move.size(); i++) {
            if (rnd.Float64() < portion) {
                destroyed.push_back(randomizeSingleNode(rnd, best.move[i]));
                table.push_back(static_cast<int>(i));
            }
        }
        // Writes the candidate rows into c, a copy of best, and measures the whole move, so
        // LocalSearch moves only soldiers of the redrawn rows while the value covers all rows.
        // With no row picked, the score equals best's and nothing is taken.
        const Measure repair = [&](const Compact& x) {
            for (std::size_t k = 0; k < table.size(); k++) {
                c[idx(table[k])] = x[k];
            }
            return measure(c);
        };
        const Solution r = LocalSearch(rnd, destroyed, repair);
        // Only a strict improvement is kept.
        if (r.score > best.score) {
            if (measured(measure, best.move) != best.score) {
                throw ConsistencyError("WTF2");
            }
            for (std::size_t k = 0; k < table.size(); k++) {
                best.move[idx(table[k])] = r.move[k];
            }
            if (measured(measure, best.move) != r.score) {
                throw ConsistencyError("WTF");
            }
            best.score = r.score;
        }
    }
    if (prePost) {
        Solution r = LocalSearch(rnd, best.move, measure);
        // A final LocalSearch scoring below best raises ConsistencyError.
        if (r.score < best.score) {
            throw ConsistencyError("no shit");
        }
        return r;
    }
    return best;
}

Search DestroyAndRepair(bool prePost, int iters, double portion) {
    return [prePost, iters, portion](utils::Rand& rnd, const Compact& move, const Measure& measure) {
        return destroyAndRepair(rnd, move, measure, prePost, iters, portion);
    };
}

Search LocalSearchStrategy() {
    return [](utils::Rand& rnd, const Compact& move, const Measure& measure) { return LocalSearch(rnd, move, measure); };
}

Assumption makeRandomMove(const MoveWorld& world, utils::Rand& rnd) {
    Assumption a;
    for (int v = 0; v < world.NodeCount(); v++) {
        const int soldiers = world.Soldiers(v);
        if (soldiers == 0) {
            continue;
        }
        // Keyed by the node's owner; nodes ascend and targets come non-decreasing, so each seat's
        // list stays sorted by (from, to).
        SeatMove& move = a[world.Owner(v)];
        const auto nbh = world.Neighbourhood(v);
        const std::vector<int> bag(nbh.begin(), nbh.end());
        // Non-decreasing targets: equal ones are adjacent and add up.
        for (int target : coreutils::CombinationWithRepetetion2(rnd, bag, soldiers)) {
            if (!move.empty() && move.back().From == v && move.back().To == target) {
                move.back().Count++;
            } else {
                move.push_back(SoldierMove{v, target, 1});
            }
        }
    }
    return a;
}

SeatMove optimizeForPlayer(const MoveWorld& world, utils::Rand& rnd, int pid, const Assumption& assumption,
                           const Search& search) {
    return respond(world, rnd, pid, moveOf(assumption, pid), {othersOf(assumption, pid)}, search);
}

SeatMove optimizeForPlayer2(const MoveWorld& world, utils::Rand& rnd, int pid, const std::vector<Assumption>& list,
                            const Search& search) {
    std::vector<SeatMove> others;
    for (const Assumption& a : list) {
        others.push_back(othersOf(a, pid));
    }
    return respond(world, rnd, pid, moveOf(list.back(), pid), std::move(others), search);
}

Assumption beanMoves1ForAll(const MoveWorld& world, utils::Rand& rnd, int passes, const Search& search) {
    Assumption a = makeRandomMove(world, rnd);
    std::vector<int> seats = world.Playing();
    for (int pass = 0; pass < passes; pass++) {
        utils::Shuffle(rnd, seats);
        // Each seat answers the assumption as already changed by the seats before it in this pass;
        // seats outside Playing keep their random moves.
        for (int q : seats) {
            a[q] = optimizeForPlayer(world, rnd, q, a, search);
        }
    }
    return a;
}

SeatMove beanMoves3(const MoveWorld& world, utils::Rand& rnd, int pid, int passes, const Search& search) {
    std::vector<Assumption> list{beanMoves1ForAll(world, rnd, 2, search)};
    std::vector<int> seats = world.Playing();
    for (int j = 1; j < passes; j++) {
        // Copying first keeps the pushed value from referring into the vector being grown.
        Assumption next = list.back();
        list.push_back(std::move(next));
        utils::Shuffle(rnd, seats);
        // Each seat answers the sum over every assumption so far, including the last, which
        // earlier seats of this round have already changed. With passes 1 the loop never runs.
        for (int q : seats) {
            list.back()[q] = optimizeForPlayer2(world, rnd, q, list, search);
        }
    }
    return moveOf(list.back(), pid);
}

}  // namespace zarvok::corecommon
