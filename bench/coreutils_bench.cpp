#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include "coreutils/rules.h"
#include "graphgen/graphgen.h"
#include "utils/random.h"

namespace {

using namespace zarvok;

// Proposals as players make them: each player's list holds `players` nodes
// that keep the start distance from each other.
std::map<int, std::vector<int>> proposals(const graphgen::Data& map, int players, int64_t seed) {
    const auto table = coreutils::StartDistanceTable(map.MinimalPathDistance, players);
    utils::Rand r(seed);
    std::map<int, std::vector<int>> out;
    for (int p = 0; p < players; p++) {
        for (int need = table[players];; need--) {
            std::vector<int> order(map.Nodes.size());
            for (std::size_t i = 0; i < order.size(); i++) order[i] = static_cast<int>(i);
            utils::Shuffle(r, order);
            std::vector<int> list;
            for (int nid : order) {
                bool far = true;
                for (int other : list) far = far && map.MinimalPathDistance[nid][other] >= need;
                if (far) list.push_back(nid);
                if (static_cast<int>(list.size()) == players) break;
            }
            if (static_cast<int>(list.size()) == players) {
                out[p] = list;
                break;
            }
        }
    }
    return out;
}

void BM_MaxMinDistance(benchmark::State& state) {
    const int players = static_cast<int>(state.range(0));
    std::vector<std::map<int, std::vector<int>>> inputs;
    std::vector<graphgen::Data> maps;
    for (int64_t seed = 1; seed <= 8; seed++) {
        maps.push_back(graphgen::GenerateGenerate(seed, 3));
        inputs.push_back(proposals(maps.back(), players, seed));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        utils::Rand r(0);
        auto chosen = coreutils::MaxMinDistance(r, inputs[i % inputs.size()], maps[i % maps.size()].MinimalPathDistance);
        benchmark::DoNotOptimize(chosen);
        i++;
    }
}
BENCHMARK(BM_MaxMinDistance)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond);

// The hard case: 8 players whose lists all come from one small pool of
// mutually distant nodes, so that very many candidates share the best minimum.
void BM_MaxMinDistanceSharedPool(benchmark::State& state) {
    std::vector<std::map<int, std::vector<int>>> inputs;
    std::vector<graphgen::Data> maps;
    for (int64_t seed = 1; seed <= 8; seed++) {
        maps.push_back(graphgen::GenerateGenerate(seed, 3));
        const auto& map = maps.back();
        const auto table = coreutils::StartDistanceTable(map.MinimalPathDistance, 8);
        utils::Rand r(seed);
        std::vector<int> order(map.Nodes.size());
        for (std::size_t i = 0; i < order.size(); i++) order[i] = static_cast<int>(i);
        utils::Shuffle(r, order);
        std::vector<int> pool;
        for (int nid : order) {
            bool far = true;
            for (int other : pool) far = far && map.MinimalPathDistance[nid][other] >= table[8];
            if (far && pool.size() < 11) pool.push_back(nid);
        }
        std::map<int, std::vector<int>> in;
        for (int p = 0; p < 8; p++) {
            std::vector<int> list = pool;
            utils::Shuffle(r, list);
            list.resize(8);
            in[p] = list;
        }
        inputs.push_back(in);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        utils::Rand r(0);
        auto chosen = coreutils::MaxMinDistance(r, inputs[i % inputs.size()], maps[i % maps.size()].MinimalPathDistance);
        benchmark::DoNotOptimize(chosen);
        i++;
    }
}
BENCHMARK(BM_MaxMinDistanceSharedPool)->Unit(benchmark::kMillisecond);

}  // namespace
