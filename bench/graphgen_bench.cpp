#include <benchmark/benchmark.h>

#include "graphgen/graphgen.h"

namespace {

// One map per iteration, a new seed each time, as a board builds it.
void BM_GenerateMap(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    int64_t seed = 1;
    for (auto _ : state) {
        auto data = zarvok::graphgen::GenerateGenerate(seed++, mode);
        benchmark::DoNotOptimize(data.Nodes.data());
    }
}
BENCHMARK(BM_GenerateMap)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
