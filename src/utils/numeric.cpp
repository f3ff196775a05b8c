#include "utils/numeric.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "utils/errors.h"
#include "utils/gomath.h"

namespace zarvok::utils {

int64_t PowInts(int64_t x, int n) {
    int64_t result = 1;
    for (int i = 0; i < n; i++) {
        result *= x;
    }
    return result;
}

std::vector<int> IndexToTuple(int64_t counter, int places, int base) {
    std::vector<int> digits(static_cast<std::size_t>(places));
    for (int i = 0; i < places; i++) {
        digits[static_cast<std::size_t>(i)] = static_cast<int>(counter % base);
        counter /= base;
    }
    return digits;
}

namespace {

double euclideanLength(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) {
        sum += x * x;
    }
    return std::sqrt(sum);
}

bool allFinite(const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

// The shared loop. rowSum(i, v) must give sum over l of A[i][l] * v[l] in
// column order; it is only called while every entry of v is finite. Once v
// holds a NaN every full row sum is NaN (the NaN meets every row, times zero
// or not), so that case is filled in directly.
template <typename RowSum>
std::vector<double> powerIterate(std::size_t n, RowSum&& rowSum) {
    std::vector<double> v(n, 1.0);
    const double len0 = euclideanLength(v);
    for (double& x : v) {
        x /= len0;
    }
    std::vector<double> w(n);
    for (int iter = 0; iter < 1000; iter++) {
        if (allFinite(v)) {
            for (std::size_t i = 0; i < n; i++) {
                w[i] = rowSum(i, v);
            }
        } else {
            std::fill(w.begin(), w.end(), std::numeric_limits<double>::quiet_NaN());
        }
        const double len = euclideanLength(w);
        for (double& x : w) {
            x /= len;
        }
        double dist = 0;
        for (std::size_t i = 0; i < n; i++) {
            const double d = w[i] - v[i];
            dist += d * d;
        }
        if (std::sqrt(dist) < 1e-6) {
            return w;
        }
        std::swap(v, w);
    }
    return v;
}

}  // namespace

std::vector<double> PowerIteration(const std::vector<std::vector<double>>& in) {
    const std::size_t n = in.size();
    if (n == 0) {
        throw ProgrammingError("in is nil");
    }
    for (const auto& row : in) {
        if (row.size() != n) {
            throw ProgrammingError("in matrix is not squere");
        }
    }
    // Map matrices are sparse. While v is finite a zero entry adds a signed
    // zero to a row's sum, which never changes it, so summing only the
    // non-zero entries in column order gives the same bits as the full sum.
    std::vector<std::vector<std::size_t>> nonZero(n);
    for (std::size_t i = 0; i < n; i++) {
        for (std::size_t l = 0; l < n; l++) {
            if (in[i][l] != 0) {
                nonZero[i].push_back(l);
            }
        }
    }
    return powerIterate(n, [&](std::size_t i, const std::vector<double>& v) {
        double sum = 0;
        for (std::size_t l : nonZero[i]) {
            sum += in[i][l] * v[l];
        }
        return sum;
    });
}

std::vector<double> PowerIterationOfAdjacency(const std::vector<std::vector<int>>& neighbours) {
    if (neighbours.empty()) {
        throw ProgrammingError("in is nil");
    }
    // Flat neighbour lists: the map generator runs this on every map, for a
    // few hundred steps. 1.0 * v[l] is v[l] exactly, so entries are summed.
    std::vector<int> start(neighbours.size() + 1, 0);
    std::vector<int> flat;
    for (std::size_t i = 0; i < neighbours.size(); i++) {
        flat.insert(flat.end(), neighbours[i].begin(), neighbours[i].end());
        start[i + 1] = static_cast<int>(flat.size());
    }
    const int* cols = flat.data();
    const int* first = start.data();
    return powerIterate(neighbours.size(), [cols, first](std::size_t i, const std::vector<double>& v) {
        const double* vv = v.data();
        double sum = 0;
        for (int k = first[i], end = first[i + 1]; k < end; k++) {
            sum += vv[cols[k]];
        }
        return sum;
    });
}

double MaxEmptyAngleInCircle(std::vector<double>& angles) {
    if (angles.empty()) {
        throw ProgrammingError("wrong input");
    }
    std::sort(angles.begin(), angles.end());
    std::vector<double> a = angles;
    a.push_back(a[0] + 2 * gomath::Pi);
    double bestGap = -1;
    double bestMiddle = 0;
    for (std::size_t i = 0; i + 1 < a.size(); i++) {
        const double gap = a[i + 1] - a[i];
        if (gap > bestGap) {
            bestGap = gap;
            bestMiddle = (a[i] + a[i + 1]) / 2;
        }
    }
    return bestMiddle;
}

std::pair<double, int> SliceMin(const std::vector<double>& slice) {
    if (slice.empty()) {
        throw ProgrammingError("wrong input");
    }
    int index = 0;
    for (std::size_t i = 1; i < slice.size(); i++) {
        if (slice[i] < slice[static_cast<std::size_t>(index)]) {
            index = static_cast<int>(i);
        }
    }
    return {slice[static_cast<std::size_t>(index)], index};
}

std::vector<int> SliceAllMaxes(const std::vector<double>& slice) {
    if (slice.empty()) {
        throw ProgrammingError("wrong input");
    }
    std::vector<int> maxes{0};
    double best = slice[0];
    for (std::size_t i = 1; i < slice.size(); i++) {
        if (slice[i] > best) {
            best = slice[i];
            maxes.assign(1, static_cast<int>(i));
        } else if (slice[i] == best) {
            maxes.push_back(static_cast<int>(i));
        }
    }
    return maxes;
}

std::vector<std::vector<double>> NewSquereMatrixF(int size) {
    return std::vector<std::vector<double>>(static_cast<std::size_t>(size), std::vector<double>(static_cast<std::size_t>(size), 0.0));
}

}  // namespace zarvok::utils
