/*
 * Checks the move matrices of the Classic computer players and wraps each strategy call, so that a
 * ConsistencyError becomes a simple fallback answer, with its text kept in LastFailure. The
 * members without a pid answer for the seat's own Pid; the ForPid members pass the seat's
 * generator rnd() to the strategy. AIBattery builds the player types once, in the order of
 * AILabels. Both types share negotiation, territory and soldier strategies and differ only in the
 * move search.
 */
#include "core1/ai/ai.h"

#include <algorithm>
#include <utility>

namespace zarvok::core1::ai {

namespace {
std::size_t idx(int i) { return static_cast<std::size_t>(i); }
}  // namespace

// Two passes: first every entry (shape, owner, sign, edge), then each own row's sum. Example: a
// node of pid with 5 soldiers and row {2, 0, 3} passes if column 0 is the node itself or a
// neighbour and column 2 is the other.
void checkMoveMatrix(const state::State& s, int pid, const coreutils::Moves& m) {
    const std::size_t n = s.Nodes.size();
    if (m.size() != n) {
        throw ConsistencyError("wrong connection");
    }
    for (std::size_t i = 0; i < n; i++) {
        if (m[i].size() != n) {
            throw ConsistencyError("wrong connection");
        }
        for (std::size_t j = 0; j < n; j++) {
            if (m[i][j] == 0) {
                continue;
            }
            if (s.Nodes[i].Owner != pid) {
                throw ConsistencyError("WRONG OWNER!");
            }
            if (m[i][j] < 0) {
                throw ConsistencyError("minus in matrix");
            }
            // A diagonal entry keeps soldiers in place, so it needs no edge.
            if (i != j && !s.Matrix()[i][j]) {
                throw ConsistencyError("wrong connection");
            }
        }
    }
    // Rows of other seats' nodes are all zero after the first pass; only own rows must add up. The
    // sum is kept in int64_t so that large int entries cannot overflow it.
    for (std::size_t i = 0; i < n; i++) {
        if (s.Nodes[i].Owner != pid) {
            continue;
        }
        int64_t sum = 0;
        for (int c : m[i]) {
            sum += c;
        }
        if (sum != s.Nodes[i].Soldiers) {
            throw ConsistencyError("sum of row in the matrix is not EQ with number of soldiers");
        }
    }
}

std::vector<int> AI::Negotation(const state::State& s) { return NegotationForPid(s, Pid); }
int AI::Territory(const state::State& s) { return TerritoryForPid(s, Pid); }
std::vector<int> AI::Soldiers(const state::State& s) { return SoldiersForPid(s, Pid); }
coreutils::Moves AI::Moves(const state::State& s) { return MovesForPid(s, Pid); }

std::vector<int> AI::NegotationForPid(const state::State& s, int pid) { return Neg(s, rnd(), pid); }

int AI::TerritoryForPid(const state::State& s, int pid) {
    try {
        return Ter(s, rnd(), pid);
    } catch (const ConsistencyError& e) {
        // The fallback is the candidate of the seat's largest part, or -1 when the seat has no
        // part.
        LastFailure = e.what();
        // Keep the largest part, as the evaluation's default does.
        auto defaults = defaultTerritoryForAll(s);
        return defaults.count(pid) ? defaults[pid] : -1;
    }
}

std::vector<int> AI::SoldiersForPid(const state::State& s, int pid) {
    try {
        return Sol(s, rnd(), pid);
    } catch (const ConsistencyError& e) {
        LastFailure = e.what();
        // Every new soldier on the first own node.
        const state::Player& p = s.Players[idx(pid)];
        // Example: MaxSoldiers 10 and CurrSoldiers 7 give three copies of the lowest own node. A
        // seat without nodes gets an empty list.
        for (int v = 0; v < static_cast<int>(s.Nodes.size()); v++) {
            if (s.Nodes[idx(v)].Owner == pid) {
                return std::vector<int>(idx(std::max(p.MaxSoldiers - p.CurrSoldiers, 0)), v);
            }
        }
        return {};
    }
}

coreutils::Moves AI::MovesForPid(const state::State& s, int pid) {
    try {
        coreutils::Moves m = Mov(s, rnd(), pid);
        // The check runs inside the try, so a malformed matrix also falls back.
        checkMoveMatrix(s, pid, m);
        return m;
    } catch (const ConsistencyError& e) {
        LastFailure = e.what();
        return corecommon::StayInPlace(s, pid);
    }
}

namespace {

// Every battery entry shares random negotiation, two rounds of BeanTerritory and soldiers by
// criterion 1; only the movement strategy differs.
AI makeAI(MovStrategy mov) {
    const EvalFunc evaluate = EvalBasic3(1.0, 1.0);
    const NormFunc normalize = LinearNormalization;
    AI ai;
    ai.Neg = RandomNegotation;
    ai.Ter = BeanTerritory(2, evaluate, normalize);
    ai.Sol = DefaultSoldiers(1);
    ai.Mov = std::move(mov);
    return ai;
}

}  // namespace

const std::vector<AIFactory>& AIBattery() {
    // A function-local static: it is built on the first call and reused afterwards.
    static const std::vector<AIFactory> battery{
        [] { return makeAI(BeanMoves1(2, LocalSearchStrategy(), EvalBasic3(1.0, 1.0), LinearNormalization)); },
        [] {
            return makeAI(BeanMoves3(4, DestroyAndRepair(true, 10, 0.9), EvalBasic3(1.0, 1.0), LinearNormalization));
        },
    };
    return battery;
}

const std::vector<std::string>& AILabels() {
    static const std::vector<std::string> labels{"AI:1", "AI:2"};
    return labels;
}

}  // namespace zarvok::core1::ai
