#pragma once

#include <functional>
#include <map>
#include <vector>

#include "core1/state/state.h"
#include "corecommon/normalization.h"

namespace zarvok::core1::ai {

// Values of a state, one per seat (index = player id), larger is better.
using EvalFunc = std::function<std::vector<double>(const state::State&)>;
// Values turned into comparable shares, and the computer players' own
// consistency checks, as both rule sets' players use them.
using corecommon::ConsistencyError;
using corecommon::LinearNormalization;
using corecommon::NormFunc;

// End phase: the scores of the results. Territory phase: first the default
// choices are applied. Otherwise territoryAndDistEvalFunc.
EvalFunc EvalBasic3(double soldierVal, double makingSoldierVal);
std::vector<double> evalBasic3(const state::State& s, double soldierVal, double makingSoldierVal);

// Per seat: nodes + weighted soldiers (standing and in the making), minus a
// penalty below 1 that grows with the soldiers' average distance from the
// edge of their territory.
std::vector<double> territoryAndDistEvalFunc(const state::State& s, double soldierVal, double makingSoldierVal);
// Per seat: the soldier-weighted average distance of its soldier nodes to the
// nearest node of another owner (0 for seats without soldiers).
std::vector<double> averageDistOfSoldiersFromBorder(const state::State& s);
// Edges from nid to the nearest node whose owner differs (neutral counts);
// 0 when there is none.
int shortestDistToEnemyNode(const state::State& s, int nid);

// Territory phase: per playing seat, the lowest node of each of its connected
// parts, ascending ("wrong state" outside the Territory phase).
std::map<int, std::vector<int>> allTerritoryPossibilities(const state::State& s);
// Per playing seat, the candidate of its largest part (earlier wins ties).
std::map<int, int> defaultTerritoryForAll(const state::State& s);

}  // namespace zarvok::core1::ai
