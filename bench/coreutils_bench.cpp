/*
 * Times coreutils::MaxMinDistance on start-node proposals built before timing from maps of seeds 1
 * to 8 in map mode 3. Each iteration takes the next input in turn and a fresh Rand(0), so each
 * input is always solved from the same random stream. BM_MaxMinDistance builds proposals for 6 and
 * 8 players. BM_MaxMinDistanceSharedPool gives 8 players shuffled lists drawn from one pool.
 */
#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include "coreutils/rules.h"
#include "graphgen/graphgen.h"
#include "utils/random.h"

namespace {

using namespace zarvok;

// Up to `count` nodes in random order that keep `need` from each other.
std::vector<int> farApartNodes(const graphgen::Data& map, int need, std::size_t count, utils::Rand& r) {
    std::vector<int> order(map.Nodes.size());
    for (std::size_t i = 0; i < order.size(); i++) order[i] = static_cast<int>(i);
    utils::Shuffle(r, order);
    std::vector<int> list;
    // Greedy: a shuffled node joins when it is at least `need` from every node already taken and
    // the list is not full, so fewer than `count` come back when the map has too few far-apart
    // nodes.
    for (int nid : order) {
        bool far = true;
        for (int other : list) far = far && map.MinimalPathDistance[nid][other] >= need;
        if (far && list.size() < count) list.push_back(nid);
    }
    return list;
}

// Proposals as players make them: each player's list holds `players` nodes
// that keep the start distance from each other.
std::map<int, std::vector<int>> proposals(const graphgen::Data& map, int players, int64_t seed) {
    const auto table = coreutils::StartDistanceTable(map.MinimalPathDistance, players);
    utils::Rand r(seed);
    std::map<int, std::vector<int>> out;
    for (int p = 0; p < players; p++) {
        // Starts at the table's distance for this player count and lowers it by one until a full
        // list of `players` nodes is found. Every attempt draws a new shuffle from r, so players
        // get different lists.
        for (int need = table[players];; need--) {
            auto list = farApartNodes(map, need, static_cast<std::size_t>(players), r);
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
        // Up to 11 nodes at the 8-player start distance; each player keeps 8 of them in shuffled
        // order, so the lists overlap heavily.
        const std::vector<int> pool = farApartNodes(map, table[8], 11, r);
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
