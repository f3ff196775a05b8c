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

// Depth-first search over the candidates in enumeration order: the last
// player's digit is the most significant, so it is fixed first. A subtree is
// cut only when every candidate in it has a smaller minimum than the best
// already known; the exhaustive walk would skip each of them too.
class MaxMinSearch {
public:
    MaxMinSearch(const std::vector<std::vector<int>>& lists, const DistanceMatrix& dist) : lists_(lists), dist_(dist) {
        n_ = static_cast<int>(lists.size());
        chosen_.assign(static_cast<std::size_t>(n_), 0);
        choiceIdx_.assign(static_cast<std::size_t>(n_), 0);
        best_.assign(static_cast<std::size_t>(n_), 0);
    }

    // First pass: the largest achievable minimum, in any order.
    int64_t FindBestMinimum() {
        bestMin_ = -1;
        maximise(n_ - 1, std::numeric_limits<int>::max());
        return bestMin_;
    }

    // Second pass, in enumeration order: among candidates with minimum
    // `target`, the first one with the largest product.
    std::vector<int> PickFirstBest(int64_t target) {
        target_ = target;
        bestProd_ = 0;
        found_ = false;
        enumerate(n_ - 1, std::numeric_limits<int>::max(), 1);
        return best_;
    }

private:
    int distTo(int level, int node) const {
        int m = std::numeric_limits<int>::max();
        for (int k = n_ - 1; k > level; k--) {
            m = std::min(m, dist_[static_cast<std::size_t>(node)][static_cast<std::size_t>(chosen_[static_cast<std::size_t>(k)])]);
        }
        return m;
    }

    void maximise(int level, int partialMin) {
        if (level < 0) {
            bestMin_ = std::max<int64_t>(bestMin_, partialMin);
            return;
        }
        const auto& list = lists_[static_cast<std::size_t>(level)];
        for (int d = 0; d < n_; d++) {
            const int node = list[static_cast<std::size_t>(d)];
            const int m = std::min(partialMin, distTo(level, node));
            if (m <= bestMin_) {
                continue;
            }
            chosen_[static_cast<std::size_t>(level)] = node;
            maximise(level - 1, m);
        }
    }

    void enumerate(int level, int partialMin, uint64_t partialProd) {
        if (level < 0) {
            if (partialMin == target_ && (!found_ || partialProd > bestProd_)) {
                found_ = true;
                bestProd_ = partialProd;
                best_ = chosen_;
            }
            return;
        }
        const auto& list = lists_[static_cast<std::size_t>(level)];
        for (int d = 0; d < n_; d++) {
            const int node = list[static_cast<std::size_t>(d)];
            int m = partialMin;
            uint64_t prod = partialProd;
            for (int k = n_ - 1; k > level; k--) {
                const int dd = dist_[static_cast<std::size_t>(node)][static_cast<std::size_t>(chosen_[static_cast<std::size_t>(k)])];
                m = std::min(m, dd);
                prod *= static_cast<uint64_t>(static_cast<int64_t>(dd));
            }
            if (m < target_) {
                continue;
            }
            chosen_[static_cast<std::size_t>(level)] = node;
            enumerate(level - 1, m, prod);
        }
    }

    const std::vector<std::vector<int>>& lists_;
    const DistanceMatrix& dist_;
    int n_ = 0;
    std::vector<int> chosen_;
    std::vector<int> choiceIdx_;
    std::vector<int> best_;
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
