/*
 * Times one Classic-rules computer player's answer through the shared Answer template.
 * ClassicRules gathers core1's state type, AI type and game functions under the names that
 * Position and Answer look up. Each benchmark passes the AI type, map mode, player count and
 * number of movement phases.
 */
#include <benchmark/benchmark.h>

#include <optional>
#include <utility>

#include "ai_answer.h"
#include "core1/ai/selfplay.h"

namespace {

using namespace zarvok;

struct ClassicRules {
    using State = core1::state::State;
    using AI = core1::ai::AI;
    static std::optional<State> NewState(int players, graphgen::Data map) {
        return core1::state::NewState(players, std::move(map));
    }
    static constexpr auto MakePlayers = core1::ai::MakePlayers;
    static constexpr auto PlayStep = core1::ai::PlayStep;
    static constexpr auto AIBattery = core1::ai::AIBattery;
};

// Arguments after the rules: AI type 2, map mode 3, six players, and the position after 20
// movement phases.
void BM_AI2_XL_6Players_Turn20(benchmark::State& b) { bench::Answer<ClassicRules>(b, 2, 3, 6, 20); }
void BM_AI1_XL_6Players_Turn20(benchmark::State& b) { bench::Answer<ClassicRules>(b, 1, 3, 6, 20); }
void BM_AI2_S_2Players(benchmark::State& b) { bench::Answer<ClassicRules>(b, 2, 0, 2, 10); }
BENCHMARK(BM_AI2_XL_6Players_Turn20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AI1_XL_6Players_Turn20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AI2_S_2Players)->Unit(benchmark::kMillisecond);

}  // namespace
