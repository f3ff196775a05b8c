/*
 * Compares the two ways to resolve one movement phase of Classic rules on a single mid-game scene.
 * MidGameXL plays random seeded games until six living players reach a movement phase with at
 * least 60 soldiers. MidGameScene then draws random orders once and keeps them both as one sorted
 * joint list and as per-player matrices. BM_Core1MoveListMidGameXL feeds the list to MoveList and
 * BM_Core1MoveMatricesMidGameXL feeds the matrices to Move, so both time the same orders; Describe
 * reports the scene's size.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core1/state/random_orders.h"
#include "core1/state/state.h"
#include "graphgen/graphgen.h"

namespace {

using zarvok::core1::state::MoveType;
using zarvok::core1::state::SoldierMove;
using zarvok::core1::state::SoldierMoves;
using zarvok::core1::state::State;
namespace st = zarvok::core1::state;

constexpr int kPlayers = 6;
constexpr int kSoldiers = 60;

int SoldiersOnMap(const State& s) {
    int total = 0;
    for (const auto& n : s.Nodes) {
        total += n.Soldiers;
    }
    return total;
}

// One transition of a random game. Soldier orders name extra nodes (the rules
// build one soldier per entry) so that the armies grow past the soldier table.
State Step(const State& s, zarvok::utils::Rand& rnd) {
    switch (s.MoveType) {
        case MoveType::Negotation: {
            std::map<int, std::vector<int>> orders;
            for (int pid : s.Playing()) {
                orders[pid] = st::RandomNegotiationOrder(s, rnd);
            }
            return s.Negotation(orders);
        }
        case MoveType::Moves: {
            std::map<int, zarvok::coreutils::Moves> orders;
            for (int pid : s.Playing()) {
                orders[pid] = st::ToMatrix(static_cast<int>(s.Nodes.size()), st::RandomMoveOrder(s, pid, rnd, 0.5));
            }
            return s.Move(orders);
        }
        case MoveType::Territory: {
            std::map<int, int> orders;
            for (int pid : s.Playing()) {
                orders[pid] = st::RandomTerritoryOrder(s, pid, rnd);
            }
            return s.Territory(orders);
        }
        case MoveType::Soldiers: {
            std::map<int, std::vector<int>> orders;
            for (int pid : s.Playing()) {
                std::vector<int> nids = st::RandomSoldiersOrder(s, pid, rnd);
                const auto& p = s.Players[static_cast<std::size_t>(pid)];
                // Repeats the first ordered node until current, creating and ordered soldiers
                // reach kSoldiers / kPlayers = 10. For example, with 4 current, 1 creating and 2
                // ordered, extra starts at 7 and three entries are added.
                for (int extra = p.CurrSoldiers + p.CreatingSoldiers + static_cast<int>(nids.size());
                     extra < kSoldiers / kPlayers; extra++) {
                    nids.push_back(nids.front());
                }
                orders[pid] = nids;
            }
            return s.Soldiers(orders);
        }
        case MoveType::End:
            break;
    }
    // Reached from the End phase, which has no orders to give.
    throw std::logic_error("the game is over");
}

// A movement phase of six living players on an XL map with about 60 soldiers.
State MidGameXL() {
    // Tries seeds 1, 2, ... with a new map and random stream each. A seed is dropped after 400
    // steps or once a player dies, and the first movement phase with at least 60 soldiers on the
    // map is returned.
    for (int64_t seed = 1;; seed++) {
        auto map = std::make_shared<const zarvok::graphgen::Data>(zarvok::graphgen::GenerateGenerate(seed, 3));
        State s = *st::NewState(kPlayers, map);
        zarvok::utils::Rand rnd(seed);
        for (int step = 0; step < 400 && s.AlivePlayers().size() == kPlayers; step++) {
            if (s.MoveType == MoveType::Moves && SoldiersOnMap(s) >= kSoldiers) {
                return s;
            }
            s = Step(s, rnd);
        }
    }
}

struct Scene {
    State state;
    SoldierMoves moves;                                // joint, ascending (From, To)
    std::map<int, zarvok::coreutils::Moves> matrices;  // per player
    // Soldiers in all the kept orders, which excludes those staying on their node.
    int moving = 0;
};

const Scene& MidGameScene() {
    // Built on first use and kept, so both benchmarks time the same orders and the search for a
    // scene stays out of the timing.
    static const Scene scene = [] {
        Scene sc{MidGameXL(), {}, {}, 0};
        zarvok::utils::Rand rnd(99);
        for (int pid : sc.state.Playing()) {
            SoldierMoves mine = st::RandomMoveOrder(sc.state, pid, rnd, 1.0 / 3.0);
            // Drops orders that stay on their node before both the list and the matrices are made,
            // so the two forms agree.
            mine.erase(std::remove_if(mine.begin(), mine.end(), [](const SoldierMove& m) { return m.From == m.To; }),
                       mine.end());
            for (const SoldierMove& m : mine) {
                sc.moving += m.Count;
            }
            sc.matrices[pid] = st::ToMatrix(static_cast<int>(sc.state.Nodes.size()), mine);
            sc.moves.insert(sc.moves.end(), mine.begin(), mine.end());
        }
        // Orders are collected player by player; sorting puts the joint list in the ascending
        // (From, To) order its field names.
        std::sort(sc.moves.begin(), sc.moves.end());
        return sc;
    }();
    return scene;
}

void Describe(benchmark::State& state, const Scene& sc) {
    state.counters["nodes"] = static_cast<double>(sc.state.Nodes.size());
    state.counters["soldiers"] = SoldiersOnMap(sc.state);
    state.counters["moving"] = sc.moving;
}

// What the computer players' search calls: the state copy and the whole
// resolution, phase loading included.
void BM_Core1MoveListMidGameXL(benchmark::State& state) {
    const Scene& sc = MidGameScene();
    for (auto _ : state) {
        State next = sc.state.MoveList(sc.moves);
        benchmark::DoNotOptimize(next.Nodes.data());
    }
    Describe(state, sc);
}
BENCHMARK(BM_Core1MoveListMidGameXL)->Unit(benchmark::kMicrosecond);

// The board's once-per-turn form, order matrices in.
void BM_Core1MoveMatricesMidGameXL(benchmark::State& state) {
    const Scene& sc = MidGameScene();
    for (auto _ : state) {
        State next = sc.state.Move(sc.matrices);
        benchmark::DoNotOptimize(next.Nodes.data());
    }
    Describe(state, sc);
}
BENCHMARK(BM_Core1MoveMatricesMidGameXL)->Unit(benchmark::kMicrosecond);

}  // namespace
