/*
 * Scores One City states per seat. A finished game is scored from the recorded results. A running
 * game is scored from owned nodes and soldiers, minus a penalty for soldiers standing far from the
 * border. EvalBasic binds the soldier weight into a reusable EvalFunc.
 */
#include "core2/ai/evaluation.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "corecommon/border_distance.h"
#include "coreutils/rules.h"

namespace zarvok::core2::ai {

namespace {
std::size_t idx(int i) { return static_cast<std::size_t>(i); }
}  // namespace

int shortestDistToEnemyNode(const state::State& s, int nid) { return corecommon::ShortestDistToEnemyNodeOf(s, nid); }

std::vector<double> averageDistOfSoldiersFromBorder(const state::State& s) {
    return corecommon::AverageDistOfSoldiersFromBorderOf(s);
}

std::vector<double> territoryAndDistEvalFunc(const state::State& s, double soldierVal) {
    // Indexed by player id; nodes with Owner -1 (neutral) add nothing.
    std::vector<double> raw(s.Players.size(), 0.0);
    for (const state::Node& node : s.Nodes) {
        if (node.Owner >= 0) {
            // Each owned node is worth 1 plus soldierVal per soldier, e.g. 3 soldiers at weight
            // 1.0 give 4.
            raw[idx(node.Owner)] += node.Soldiers * soldierVal + 1;
        }
    }
    const std::vector<double> d = averageDistOfSoldiersFromBorder(s);
    for (std::size_t p = 0; p < raw.size(); p++) {
        // d / (1 + d) lies in [0, 1) for d >= 0 (d = 1 gives 0.5, d = 3 gives 0.75), so distance
        // never outweighs a single node.
        raw[p] = raw[p] - d[p] / (1 + d[p]);
    }
    return raw;
}

std::vector<double> evalBasic(const state::State& s, double soldierVal) {
    // At the end, values come from each player's recorded result rather than from the map.
    if (s.MoveType == state::MoveType::End) {
        std::vector<coreutils::Result> results;
        for (const state::Player& p : s.Players) {
            results.push_back(p.DeathInfo.Result);
        }
        return coreutils::ResultsToFloat(results);
    }
    return territoryAndDistEvalFunc(s, soldierVal);
}

EvalFunc EvalBasic(double soldierVal) {
    return [soldierVal](const state::State& s) { return evalBasic(s, soldierVal); };
}

}  // namespace zarvok::core2::ai
