#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "coreutils/orders.h"
#include "coreutils/result.h"
#include "utils/rand.h"

namespace zarvok::coreutils {

using DistanceMatrix = std::vector<std::vector<int>>;
// Entry p (p >= 2) belongs to p players; entry p, d counts the recorded
// minima that are at least d; entries 0 and 1 are empty.
using DistanceDistribution = std::vector<std::vector<int>>;

struct SoldierLimit {
    int maxSoldiers = 0;
    int territoryUntilNextSoldier = 0;
};

// The soldier table: the limit rises at 1, 3, 6 and 10 nodes, then every 5.
SoldierLimit MaxSoldiers(int territory);

DistanceDistribution DistanceDistributionFunctionOfRandomTuples(utils::Rand& rnd, const DistanceMatrix& distance,
                                                                int maxPlayers, int steps);
std::vector<int> GetMinDistanceBetweenPlayerNodeChoices(double threshold,
                                                        const DistanceDistribution& distanceDistributionFunction);
// The start-distance table that a new state of `players` players computes:
// 1000 random tuples drawn from a generator seeded with 0, threshold 0.05.
std::vector<int> StartDistanceTable(const DistanceMatrix& distance, int players);

// One node per player, taken from the first n entries of that player's list
// (n = number of players), maximising the smallest pairwise distance, then the
// wrapping unsigned product of all pairwise distances; of equal candidates the
// first in enumeration order wins (the first player's choice varies fastest).
// The generator is accepted but never drawn from.
std::map<int, int> MaxMinDistance(utils::Rand& rnd, const std::map<int, std::vector<int>>& choices,
                                  const DistanceMatrix& dist);

Moves ConcatMatrix(const std::map<int, Moves>& moves);
std::vector<double> ResultsToFloat(const std::vector<Result>& in);
std::vector<int> RandomTuple(utils::Rand& rnd, int lenght, int max);
// A non-decreasing list of k values from 0..n-1 (a multiset), drawn through one
// list shuffle.
std::vector<int> CombinationWithRepetetion(utils::Rand& rnd, int n, int k);

template <typename T>
std::vector<T> CombinationWithRepetetion2(utils::Rand& rnd, const std::vector<T>& bag, int k) {
    std::vector<T> out;
    for (int index : CombinationWithRepetetion(rnd, static_cast<int>(bag.size()), k)) {
        out.push_back(bag[static_cast<std::size_t>(index)]);
    }
    return out;
}

}  // namespace zarvok::coreutils
