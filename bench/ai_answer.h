#pragma once

// One computer player's answer in a position of a seeded self-play game, for
// either rule set. Rules names the rule set's State, AI, NewState,
// MakePlayers, PlayStep and AIBattery.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "corecommon/move_search.h"
#include "graphgen/graphgen.h"

namespace zarvok::bench {

// A movement phase reached by a seeded game between "AI:1" players, after
// the given number of movement phases (or the last one before the end).
template <class Rules>
typename Rules::State Position(int mode, int players, int turns, int64_t seed) {
    using Phase = decltype(typename Rules::State{}.MoveType);
    auto s = *Rules::NewState(players, graphgen::GenerateGenerate(seed, mode));
    auto ais = Rules::MakePlayers(std::vector<int>(static_cast<std::size_t>(players), 1), seed);
    typename Rules::State lastMoves = s;
    int moves = 0;
    while (s.MoveType != Phase::End) {
        if (s.MoveType == Phase::Moves) {
            lastMoves = s;
            if (++moves > turns) break;
        }
        s = Rules::PlayStep(s, ais);
    }
    return lastMoves;
}

// One answer of a computer player of the given type for the first playing
// seat; reports the measure calls per answer and the time per call.
template <class Rules>
void Answer(benchmark::State& bench, int type, int mode, int players, int turns) {
    const typename Rules::State s = Position<Rules>(mode, players, turns, 7);
    const int pid = s.Playing().front();
    int soldiers = 0;
    for (const auto& n : s.Nodes) soldiers += n.Soldiers;
    uint64_t calls = 0;
    int64_t answers = 0;
    int64_t seed = 100;
    for (auto _ : bench) {
        typename Rules::AI player = Rules::AIBattery()[static_cast<std::size_t>(type - 1)]();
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

}  // namespace zarvok::bench
