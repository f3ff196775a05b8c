#include "coreutils/rules.h"

#include <algorithm>
#include <limits>

#include "utils/errors.h"
#include "utils/random.h"

namespace zarvok::coreutils {

SoldierLimit MaxSoldiers(int t) {
    if (t <= 0) {
        return {0, 1};
    }
    if (t <= 2) {
        return {1, 3 - t};
    }
    if (t <= 5) {
        return {2, 6 - t};
    }
    if (t <= 9) {
        return {3, 10 - t};
    }
    return {t / 5 + 2, 5 - t % 5};
}

DistanceDistribution DistanceDistributionFunctionOfRandomTuples(utils::Rand& rnd, const DistanceMatrix& distance,
                                                                int maxPlayers, int steps) {
    const int lists = std::max(maxPlayers - 1, 0);
    std::vector<std::vector<int>> df(static_cast<std::size_t>(lists));
    const int nodes = static_cast<int>(distance.size());
    std::vector<int> t(static_cast<std::size_t>(std::max(maxPlayers, 0)));
    for (int step = 0; step < steps; step++) {
        for (auto& nid : t) {
            nid = static_cast<int>(rnd.Intn(nodes));
        }
        int m = std::numeric_limits<int>::max();
        for (int i = 0; i + 1 < maxPlayers; i++) {
            auto& counts = df[static_cast<std::size_t>(i)];
            for (int j = i + 1; j < maxPlayers; j++) {
                m = std::min(m, distance[static_cast<std::size_t>(t[static_cast<std::size_t>(i)])]
                                        [static_cast<std::size_t>(t[static_cast<std::size_t>(j)])]);
                if (counts.size() <= static_cast<std::size_t>(m)) {
                    counts.resize(static_cast<std::size_t>(m) + 1, 0);
                }
                counts[static_cast<std::size_t>(m)]++;
            }
        }
    }
    DistanceDistribution out(2);
    for (auto& counts : df) {
        for (std::size_t d = counts.size(); d-- > 1;) {
            counts[d - 1] += counts[d];
        }
        out.push_back(std::move(counts));
    }
    return out;
}

std::vector<int> GetMinDistanceBetweenPlayerNodeChoices(double threshold,
                                                        const DistanceDistribution& distanceDistributionFunction) {
    std::vector<int> out(distanceDistributionFunction.size(), 0);
    for (std::size_t p = 2; p < distanceDistributionFunction.size(); p++) {
        const auto& entry = distanceDistributionFunction[p];
        int best = 1;
        for (std::size_t d = 3; d < entry.size(); d++) {
            if (static_cast<double>(entry[d]) / static_cast<double>(entry[0]) > threshold) {
                best = static_cast<int>(d);
            }
        }
        out[p] = best;
    }
    return out;
}

std::vector<int> StartDistanceTable(const DistanceMatrix& distance, int players) {
    utils::Rand rnd(0);
    return GetMinDistanceBetweenPlayerNodeChoices(
        0.05, DistanceDistributionFunctionOfRandomTuples(rnd, distance, players, 1000));
}

namespace {

// Finds the candidate that the exhaustive enumeration keeps, without visiting
// every candidate. A candidate is a choice c[i] from the first n entries of
// the i-th player's list; the enumeration varies player 0 fastest, so the
// search fixes players from the last to the first and tries their choices in
// list order, which visits candidates in enumeration order.
//
// Pass 1 finds the largest achievable minimum M. Pass 2 walks in enumeration
// order and keeps the first candidate with minimum M and the largest product
// (a candidate is only kept when it beats the best strictly, so ties keep the
// earlier one, as in the exhaustive walk). Both passes carry, for every
// player not fixed yet and each of its choices, the smallest distance and the
// product of distances to the fixed players, and cut a subtree only when no
// candidate in it could replace the best one.
class MaxMinSearch {
public:
    MaxMinSearch(const std::vector<std::vector<int>>& lists, const DistanceMatrix& dist)
        : n_(static_cast<int>(lists.size())), dist_(dist) {
        choice_.assign(static_cast<std::size_t>(n_ * n_), 0);
        for (int p = 0; p < n_; p++) {
            for (int x = 0; x < n_; x++) {
                choice_[idx(p, x)] = lists[static_cast<std::size_t>(p)][static_cast<std::size_t>(x)];
            }
        }
        chosen_.assign(static_cast<std::size_t>(n_), 0);
        // One layer of (smallest distance, product) per depth.
        minTo_.assign(static_cast<std::size_t>((n_ + 1) * n_ * n_), std::numeric_limits<int>::max());
        prodTo_.assign(static_cast<std::size_t>((n_ + 1) * n_ * n_), 1);
        preparePairBounds();
    }

    int64_t FindBestMinimum() {
        bestMin_ = -1;
        maximise(n_ - 1, std::numeric_limits<int>::max());
        return bestMin_;
    }

    std::vector<int> PickFirstBest(int64_t target) {
        target_ = target;
        found_ = false;
        bestProd_ = 0;
        enumerate(n_ - 1, std::numeric_limits<int>::max(), 1);
        return best_;
    }

private:
    std::size_t idx(int p, int x) const { return static_cast<std::size_t>(p * n_ + x); }
    // Layer `level` holds the values before player `level` is fixed.
    std::size_t cell(int level, int p, int x) const {
        return static_cast<std::size_t>((level + 1) * n_ * n_ + p * n_ + x);
    }
    int d(int a, int b) const { return dist_[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)]; }

    // Fixes player `level` at node, deriving layer level - 1 from layer level.
    void fix(int level, int node) {
        chosen_[static_cast<std::size_t>(level)] = node;
        const int* distRow = dist_[static_cast<std::size_t>(node)].data();
        const int count = level * n_;  // players 0 .. level-1, all choices
        const int* choices = choice_.data();
        const int* minIn = &minTo_[cell(level, 0, 0)];
        const uint64_t* prodIn = &prodTo_[cell(level, 0, 0)];
        int* minOut = &minTo_[cell(level - 1, 0, 0)];
        uint64_t* prodOut = &prodTo_[cell(level - 1, 0, 0)];
        for (int k = 0; k < count; k++) {
            const int dd = distRow[choices[k]];
            minOut[k] = std::min(minIn[k], dd);
            prodOut[k] = prodIn[k] * static_cast<uint64_t>(dd);
        }
    }

    // The largest minimum any completion below can reach.
    int reachableMin(int level, int partialMin) const {
        int bound = partialMin;
        for (int p = 0; p <= level; p++) {
            int best = -1;
            for (int x = 0; x < n_; x++) {
                best = std::max(best, minTo_[cell(level, p, x)]);
            }
            bound = std::min(bound, best);
        }
        return bound;
    }

    void maximise(int level, int partialMin) {
        if (level < 0) {
            bestMin_ = std::max<int64_t>(bestMin_, partialMin);
            return;
        }
        if (reachableMin(level, partialMin) <= bestMin_) {
            return;
        }
        for (int x = 0; x < n_; x++) {
            const int m = std::min(partialMin, minTo_[cell(level, level, x)]);
            if (m <= bestMin_) {
                continue;
            }
            fix(level, choice_[idx(level, x)]);
            maximise(level - 1, m);
        }
    }

    // Pair bounds for the product: when the product over all player pairs of
    // their largest distance stays below 2^64, no product wraps around, and
    // products can be bounded from above.
    void preparePairBounds() {
        productsWrap_ = false;
        unfixedPairs_.assign(static_cast<std::size_t>(n_), 1);
        uint64_t total = 1;
        for (int a = 0; a < n_; a++) {
            for (int b = a + 1; b < n_; b++) {
                int pairMax = 0;
                for (int i = 0; i < n_; i++) {
                    for (int j = 0; j < n_; j++) {
                        pairMax = std::max(pairMax, d(choice_[idx(a, i)], choice_[idx(b, j)]));
                    }
                }
                const auto factor = static_cast<uint64_t>(pairMax);
                if (factor != 0 && total > std::numeric_limits<uint64_t>::max() / factor) {
                    productsWrap_ = true;
                    return;
                }
                total *= factor;
                // unfixedPairs_[level]: pairs of two players that are both
                // still open when players level+1 .. n-1 are fixed.
                for (int level = b; level < n_; level++) {
                    unfixedPairs_[static_cast<std::size_t>(level)] *= factor;
                }
            }
        }
    }

    // Whether some completion below could reach the target minimum with a
    // product above the best one.
    bool mayImprove(int level, uint64_t partialProd) const {
        const int* minL = &minTo_[cell(level, 0, 0)];
        const uint64_t* prodL = &prodTo_[cell(level, 0, 0)];
        bool bounded = found_ && !productsWrap_;
        uint64_t bound = partialProd;
        if (bounded && mulFits(bound, unfixedPairs_[static_cast<std::size_t>(level)])) {
            bound *= unfixedPairs_[static_cast<std::size_t>(level)];
        } else {
            bounded = false;
        }
        for (int p = 0; p <= level; p++, minL += n_, prodL += n_) {
            bool feasible = false;
            uint64_t bestProd = 0;
            for (int x = 0; x < n_; x++) {
                if (minL[x] >= target_) {
                    feasible = true;
                    bestProd = std::max(bestProd, prodL[x]);
                }
            }
            if (!feasible) {
                return false;
            }
            if (bounded) {
                if (mulFits(bound, bestProd)) {
                    bound *= bestProd;
                } else {
                    bounded = false;
                }
            }
        }
        return !bounded || bound > bestProd_;
    }

    static bool mulFits(uint64_t a, uint64_t b) {
        return b == 0 || a <= std::numeric_limits<uint64_t>::max() / b;
    }

    void enumerate(int level, int partialMin, uint64_t partialProd) {
        if (found_ && target_ == 0) {
            return;  // every candidate's product is 0: the first one stays
        }
        const int* minL = &minTo_[cell(level, level, 0)];
        const uint64_t* prodL = &prodTo_[cell(level, level, 0)];
        if (level == 0) {
            // The last open player: compare its choices directly.
            for (int x = 0; x < n_; x++) {
                const int m = std::min(partialMin, minL[x]);
                const uint64_t prod = partialProd * prodL[x];
                if (m == target_ && (!found_ || prod > bestProd_)) {
                    found_ = true;
                    bestProd_ = prod;
                    chosen_[0] = choice_[idx(0, x)];
                    best_ = chosen_;
                }
            }
            return;
        }
        if (!mayImprove(level, partialProd)) {
            return;
        }
        for (int x = 0; x < n_; x++) {
            const int m = std::min(partialMin, minL[x]);
            if (m < target_) {
                continue;
            }
            fix(level, choice_[idx(level, x)]);
            enumerate(level - 1, m, partialProd * prodL[x]);
        }
    }

    const int n_;
    const DistanceMatrix& dist_;
    std::vector<int> choice_;
    std::vector<int> chosen_;
    std::vector<int> best_;
    std::vector<int> minTo_;
    std::vector<uint64_t> prodTo_;
    std::vector<uint64_t> unfixedPairs_;
    bool productsWrap_ = true;
    int64_t bestMin_ = -1;
    int64_t target_ = 0;
    uint64_t bestProd_ = 0;
    bool found_ = false;
};

}  // namespace

std::map<int, int> MaxMinDistance(utils::Rand& /*rnd*/, const std::map<int, std::vector<int>>& choices,
                                  const DistanceMatrix& dist) {
    std::vector<int> pids;
    std::vector<std::vector<int>> lists;
    for (const auto& [pid, list] : choices) {
        pids.push_back(pid);
        lists.push_back(list);
    }
    const std::size_t n = pids.size();
    for (const auto& list : lists) {
        if (list.size() < n) {
            throw ProgrammingError("wrong choices");
        }
    }
    std::map<int, int> out;
    if (n == 0) {
        return out;
    }
    MaxMinSearch search(lists, dist);
    const int64_t best = search.FindBestMinimum();
    const std::vector<int> chosen = search.PickFirstBest(best);
    for (std::size_t i = 0; i < n; i++) {
        out[pids[i]] = chosen[i];
    }
    return out;
}

Moves ConcatMatrix(const std::map<int, Moves>& moves) {
    if (moves.empty()) {
        return {};
    }
    const std::size_t size = moves.begin()->second.size();
    Moves out(size, std::vector<int>(size, 0));
    for (const auto& [pid, m] : moves) {
        for (std::size_t i = 0; i < size && i < m.size(); i++) {
            for (std::size_t j = 0; j < size && j < m[i].size(); j++) {
                if (m[i][j] != 0) {
                    out[i][j] = m[i][j];
                }
            }
        }
    }
    return out;
}

std::vector<double> ResultsToFloat(const std::vector<Result>& in) {
    std::vector<double> out(in.size(), 0.0);
    for (std::size_t i = 0; i < in.size(); i++) {
        if (in[i] == Result::Win) {
            out[i] = 1;
            return out;
        }
    }
    const auto draws = std::count(in.begin(), in.end(), Result::Draw);
    for (std::size_t i = 0; i < in.size(); i++) {
        if (in[i] == Result::Draw) {
            out[i] = 1.0 / static_cast<double>(draws);
        }
    }
    return out;
}

std::vector<int> RandomTuple(utils::Rand& rnd, int lenght, int max) {
    std::vector<int> out(static_cast<std::size_t>(std::max(lenght, 0)));
    for (auto& v : out) {
        v = static_cast<int>(rnd.Intn(max));
    }
    return out;
}

std::vector<int> CombinationWithRepetetion(utils::Rand& rnd, int n, int k) {
    if (n < 0 || k < 0 || (k > 0 && n < 1)) {
        throw ProgrammingError("wrong args");
    }
    std::vector<int> list;
    for (int i = 0; i < n; i++) {
        list.push_back(i);
    }
    for (int i = 1; i < k; i++) {
        list.push_back(-i);
    }
    utils::Shuffle(rnd, list);
    list.resize(static_cast<std::size_t>(k));
    std::sort(list.begin(), list.end());
    std::vector<int> values;
    std::vector<int> repeats;
    for (int v : list) {
        if (v >= 0) {
            values.push_back(v);
        } else {
            repeats.push_back(-v);
        }
    }
    std::sort(values.begin(), values.end());
    std::sort(repeats.begin(), repeats.end());
    std::vector<int> out;
    std::size_t nextValue = 0;
    std::size_t nextRepeat = 0;
    for (int j = 0; j < k; j++) {
        if (nextRepeat < repeats.size() && repeats[nextRepeat] == j) {
            out.push_back(out.back());
            nextRepeat++;
        } else {
            out.push_back(values[nextValue++]);
        }
    }
    return out;
}

}  // namespace zarvok::coreutils
