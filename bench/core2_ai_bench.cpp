#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "corecommon/move_search.h"
#include "core2/ai/selfplay.h"
#include "graphgen/graphgen.h"

namespace {

using namespace zarvok;
using namespace zarvok::core2;

// A movement turn reached by a seeded game between One City "AI:1" players,
// after the given number of turns (or the last one before the end).
state::State cityPosition(int mode, int players, int turns, int64_t seed) {
    auto s = *state::NewState(players, graphgen::GenerateGenerate(seed, mode));
    auto ais = ai::MakePlayers(std::vector<int>(static_cast<std::size_t>(players), 1), seed);
    state::State lastMoves = s;
    int moves = 0;
    while (s.MoveType != state::MoveType::End) {
        if (s.MoveType == state::MoveType::Moves) {
            lastMoves = s;
            if (++moves > turns) break;
        }
        s = ai::PlayStep(s, ais);
    }
    return lastMoves;
}

// One answer of a One City computer player of the given type for the first
// playing seat; reports the measure calls per answer and the time per call.
void cityAnswer(benchmark::State& bench, int type, int mode, int players, int turns) {
    const state::State s = cityPosition(mode, players, turns, 7);
    const int pid = s.Playing().front();
    int soldiers = 0;
    for (const auto& n : s.Nodes) soldiers += n.Soldiers;
    uint64_t calls = 0;
    int64_t answers = 0;
    int64_t seed = 100;
    for (auto _ : bench) {
        ai::AI player = ai::AIBattery()[static_cast<std::size_t>(type - 1)]();
        player.Init(pid, seed++);
        const uint64_t before = corecommon::MeasureCalls();
        auto m = player.Moves(s);
        calls += corecommon::MeasureCalls() - before;
        answers++;
        benchmark::DoNotOptimize(m);
    }
    bench.counters["playing"] = static_cast<double>(s.Playing().size());
    bench.counters["soldiers"] = soldiers;
    bench.counters["measures/answer"] = static_cast<double>(calls) / static_cast<double>(answers);
    bench.counters["ns/measure"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate |
                                                                                     benchmark::Counter::kInvert);
}

void BM_OneCity_AI2_XL_6Players_Turn20(benchmark::State& b) { cityAnswer(b, 2, 3, 6, 20); }
void BM_OneCity_AI1_XL_6Players_Turn20(benchmark::State& b) { cityAnswer(b, 1, 3, 6, 20); }
BENCHMARK(BM_OneCity_AI2_XL_6Players_Turn20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneCity_AI1_XL_6Players_Turn20)->Unit(benchmark::kMillisecond);

}  // namespace
