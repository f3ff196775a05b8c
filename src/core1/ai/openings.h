#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "core1/ai/evaluation.h"
#include "core1/state/state.h"
#include "coreutils/rules.h"
#include "utils/rand.h"

namespace zarvok::core1::ai {

// The strategy slots of a computer player. Each gets the state, the player's
// own generator and the seat to answer for, and keeps no memory.
using NegStrategy = std::function<std::vector<int>(const state::State&, utils::Rand&, int)>;
using TerStrategy = std::function<int(const state::State&, utils::Rand&, int)>;
using SolStrategy = std::function<std::vector<int>(const state::State&, utils::Rand&, int)>;

// Negotiation: for every playing seat in order, random tuples of k nodes
// (k = seats still alive) until the state accepts one.
std::map<int, std::vector<int>> RandomNegotationForAll(const state::State& s, utils::Rand& rnd);
std::vector<int> RandomNegotation(const state::State& s, utils::Rand& rnd, int pid);

// Territory: iterated best response over the seats' candidate parts.
TerStrategy BeanTerritory(int iters, EvalFunc evaluate, NormFunc normalize);
std::map<int, int> beanTerritoryForAll(const state::State& s, utils::Rand& rnd, int iters, const EvalFunc& evaluate,
                                       const NormFunc& normalize);

// Soldiers: on the safe nodes nearest to the border (criterion 0, 1 or 2 of
// distOfClosestNotYourTerritory), as a random multiset.
SolStrategy DefaultSoldiers(int stoppingCriterion);
std::vector<int> defaultSoldiers(const state::State& s, utils::Rand& rnd, int pid, int stoppingCriterion);
// An own node is a stupid choice when some owner has more soldiers than p
// around it (the node and its neighbours).
bool isStupidChoice(const state::State& s, int pid, int nid);
// Breadth-first distance from nid to the nearest node that meets the
// criterion: 0 not p's, 1 another player's, 2 not p's with soldiers (falls back
// to 1). "not an option" / "did not find " for the impossible.
int distOfClosestNotYourTerritory(const state::State& s, int pid, int nid, int criterion);

}  // namespace zarvok::core1::ai
