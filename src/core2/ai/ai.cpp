#include "core2/ai/ai.h"

#include <cstddef>
#include <utility>

#include "core1/ai/openings.h"
#include "utils/errors.h"

namespace zarvok::core2::ai {

namespace {

std::size_t idx(int i) { return static_cast<std::size_t>(i); }

// Every soldier of the seat stays where it is: the safe answer when a
// consistency check of the search fires.
coreutils::Moves stayInPlace(const state::State& s, int pid) {
    const std::size_t n = s.Nodes.size();
    coreutils::Moves m(n, std::vector<int>(n, 0));
    for (std::size_t v = 0; v < n; v++) {
        if (s.Nodes[v].Owner == pid) {
            m[v][v] = s.Nodes[v].Soldiers;
        }
    }
    return m;
}

}  // namespace

OneCityWorld::OneCityWorld(const state::State& s, EvalFunc evaluate, NormFunc normalize)
    : s_(s), evaluate_(std::move(evaluate)), normalize_(std::move(normalize)), next_(s) {}

int OneCityWorld::NodeCount() const { return static_cast<int>(s_.Nodes.size()); }
int OneCityWorld::Soldiers(int nid) const { return s_.Nodes[idx(nid)].Soldiers; }
int OneCityWorld::Owner(int nid) const { return s_.Nodes[idx(nid)].Owner; }
std::span<const int> OneCityWorld::Neighbourhood(int nid) const { return s_.Nodes[idx(nid)].Neighbourhood; }
std::vector<int> OneCityWorld::Playing() const { return s_.Playing(); }

double OneCityWorld::Value(int pid, const state::SoldierMoves& joint) const {
    s_.MoveListInto(joint, next_);
    return normalize_(evaluate_(next_))[idx(pid)];
}

std::map<int, std::vector<int>> RandomNegotationForAll(const state::State& s, utils::Rand& rnd) {
    return core1::ai::RandomNegotationForAllOf(s, rnd);
}

std::vector<int> RandomNegotation(const state::State& s, utils::Rand& rnd, int pid) {
    auto all = RandomNegotationForAll(s, rnd);
    auto it = all.find(pid);
    return it == all.end() ? std::vector<int>{} : it->second;
}

Solution reiteratedLocalSearch(utils::Rand& rnd, const Compact& move, const Measure& measure, int iters) {
    Solution best{0, move};
    best.score = core1::ai::Measured(measure, best.move);
    Compact scrambled;
    for (int it = 0; it < iters; it++) {
        scrambled.clear();
        for (const CompactRow& row : best.move) {
            scrambled.push_back(core1::ai::randomizeSingleNode(rnd, row));
        }
        Solution c = core1::ai::LocalSearch(rnd, scrambled, measure);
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

Search LocalSearchStrategy() {
    return [](utils::Rand& rnd, const Compact& move, const Measure& measure) {
        return core1::ai::LocalSearch(rnd, move, measure);
    };
}

coreutils::Moves ToMatrix(const state::State& s, const SeatMove& move) {
    return state::ToMatrix(static_cast<int>(s.Nodes.size()), move);
}

MovStrategy BeanMoves1(int passes, Search search, EvalFunc evaluate, NormFunc normalize) {
    return [=](const state::State& s, utils::Rand& rnd, int pid) {
        const OneCityWorld world(s, evaluate, normalize);
        const Assumption a = core1::ai::beanMoves1ForAll(world, rnd, passes, search);
        auto it = a.find(pid);
        return ToMatrix(s, it == a.end() ? SeatMove{} : it->second);
    };
}

MovStrategy BeanMoves3(int passes, Search search, EvalFunc evaluate, NormFunc normalize) {
    return [=](const state::State& s, utils::Rand& rnd, int pid) {
        const OneCityWorld world(s, evaluate, normalize);
        return ToMatrix(s, core1::ai::beanMoves3(world, rnd, pid, passes, search));
    };
}

void AI::Init(int pid, int64_t seed) {
    Pid = pid;
    Rnd.emplace(seed);
}

utils::Rand& AI::rnd() {
    if (!Rnd) {
        throw ProgrammingError("AI used before Init");
    }
    return *Rnd;
}

std::vector<int> AI::Negotation(const state::State& s) { return NegotationForPid(s, Pid); }
coreutils::Moves AI::Moves(const state::State& s) { return MovesForPid(s, Pid); }

std::vector<int> AI::NegotationForPid(const state::State& s, int pid) { return Neg(s, rnd(), pid); }

coreutils::Moves AI::MovesForPid(const state::State& s, int pid) {
    try {
        return Mov(s, rnd(), pid);
    } catch (const ConsistencyError& e) {
        LastFailure = e.what();
        return stayInPlace(s, pid);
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
