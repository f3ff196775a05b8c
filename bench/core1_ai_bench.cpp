#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include "core1/ai/selfplay.h"
#include "corecommon/move_search.h"
#include "graphgen/graphgen.h"

namespace {

using namespace zarvok;
using namespace zarvok::core1;

// A Moves phase reached by a seeded game between "AI:1" players, after the
// given number of movement phases (or the last one before the end).
state::State position(int mode, int players, int turns, int64_t seed) {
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

// One answer of a computer player of the given type for the first playing
// seat; reports the measure calls per answer and the time per call.
void answer(benchmark::State& bench, int type, int mode, int players, int turns) {
    const state::State s = position(mode, players, turns, 7);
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
    bench.counters["soldiers"] = soldiers;
    bench.counters["measures/answer"] = static_cast<double>(calls) / static_cast<double>(answers);
    bench.counters["ns/measure"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate |
                                                                                     benchmark::Counter::kInvert);
}

void BM_AI2_XL_6Players_Turn20(benchmark::State& b) { answer(b, 2, 3, 6, 20); }
void BM_AI1_XL_6Players_Turn20(benchmark::State& b) { answer(b, 1, 3, 6, 20); }
void BM_AI2_S_2Players(benchmark::State& b) { answer(b, 2, 0, 2, 10); }
BENCHMARK(BM_AI2_XL_6Players_Turn20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AI1_XL_6Players_Turn20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AI2_S_2Players)->Unit(benchmark::kMillisecond);

}  // namespace
