/*
 * Times one One City computer player's answer through the same Answer template as the Classic
 * benchmarks. OneCityRules maps core2's state, AI and game functions to the names that Answer
 * calls.
 */
#include <benchmark/benchmark.h>

#include <optional>
#include <utility>

#include "ai_answer.h"
#include "core2/ai/selfplay.h"

namespace {

using namespace zarvok;

struct OneCityRules {
    using State = core2::state::State;
    using AI = core2::ai::AI;
    static std::optional<State> NewState(int players, graphgen::Data map) {
        return core2::state::NewState(players, std::move(map));
    }
    static constexpr auto MakePlayers = core2::ai::MakePlayers;
    static constexpr auto PlayStep = core2::ai::PlayStep;
    static constexpr auto AIBattery = core2::ai::AIBattery;
};

// AI type 2 here and type 1 below, both on map mode 3 with six players after 20 movement phases.
void BM_OneCity_AI2_XL_6Players_Turn20(benchmark::State& b) { bench::Answer<OneCityRules>(b, 2, 3, 6, 20); }
void BM_OneCity_AI1_XL_6Players_Turn20(benchmark::State& b) { bench::Answer<OneCityRules>(b, 1, 3, 6, 20); }
BENCHMARK(BM_OneCity_AI2_XL_6Players_Turn20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneCity_AI1_XL_6Players_Turn20)->Unit(benchmark::kMillisecond);

}  // namespace
