#include <benchmark/benchmark.h>

#include <string>

#include "corewrapper/selfplay.h"
#include "corewrapper/wrapper.h"

namespace {

using namespace zarvok;

// A saved XL game of 300 steps: six "AI:1" players of One City, whose game
// with this seed is still running at step 300.
const std::string& longGame() {
    static const std::string bytes = [] {
        auto g = corewrapper::PlaySelfGame(corewrapper::GameMode::OneCity, 3, {1, 1, 1, 1, 1, 1}, 1, 300);
        return g.wrapper->Serialize();
    }();
    return bytes;
}

void BM_DeserializeXL300Steps(benchmark::State& state) {
    const std::string& bytes = longGame();
    std::size_t entries = 0;
    for (auto _ : state) {
        auto w = corewrapper::Deserialize(bytes);
        entries = w->History().size();
        benchmark::DoNotOptimize(w);
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DeserializeXL300Steps)->Unit(benchmark::kMillisecond);

}  // namespace
