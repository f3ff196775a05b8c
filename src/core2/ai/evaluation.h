#pragma once

#include <functional>
#include <vector>

#include "core1/ai/evaluation.h"
#include "core2/state/state.h"

namespace zarvok::core2::ai {

// Values of a state, one per seat (index = player id), larger is better.
using EvalFunc = std::function<std::vector<double>(const state::State&)>;
// Values turned into comparable shares: the Classic players' normalisations
// serve One City unchanged.
using core1::ai::NormFunc;
using core1::ai::LinearNormalization;
using core1::ai::ConsistencyError;

// End phase: the scores of the results. Otherwise territoryAndDistEvalFunc.
EvalFunc EvalBasic(double soldierVal);
std::vector<double> evalBasic(const state::State& s, double soldierVal);

// Per seat: nodes + weighted standing soldiers, minus a penalty below 1 that
// grows with the average distance of its soldiers (standing and in the
// making) from the edge of its territory.
std::vector<double> territoryAndDistEvalFunc(const state::State& s, double soldierVal);
// Per seat: the soldier-weighted average distance of its soldier nodes to the
// nearest node of another owner (0 for seats without soldiers).
std::vector<double> averageDistOfSoldiersFromBorder(const state::State& s);
// Edges from nid to the nearest node whose owner differs (neutral counts);
// 0 when there is none.
int shortestDistToEnemyNode(const state::State& s, int nid);

}  // namespace zarvok::core2::ai
