#pragma once

#include <functional>
#include <vector>

#include "core2/state/state.h"
#include "corecommon/normalization.h"

namespace zarvok::core2::ai {

// Values of a state, one per seat (index = player id), larger is better.
using EvalFunc = std::function<std::vector<double>(const state::State&)>;
// Values turned into comparable shares, and the computer players' own
// consistency checks, as both rule sets' players use them.
using corecommon::ConsistencyError;
using corecommon::LinearNormalization;
using corecommon::NormFunc;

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
