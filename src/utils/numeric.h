#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace zarvok::utils {

// a + b on 64 bits as every participant computes it: wrapping around at the
// ends rather than overflowing (seeds counted up, clocks with increments).
constexpr int64_t WrappingAdd(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

// x to the power n (n >= 0), in integers.
int64_t PowInts(int64_t x, int n);
// The `places` lowest digits of counter in `base`, least significant first.
std::vector<int> IndexToTuple(int64_t counter, int places, int base);

// The dominant eigenvector (unit length) of a square matrix by power
// iteration: at most 1000 steps, stopping when a step moves less than 1e-6.
std::vector<double> PowerIteration(const std::vector<std::vector<double>>& in);
// The same for the 0/1 adjacency matrix given as ascending neighbour lists,
// with the same bits as PowerIteration of the dense matrix.
std::vector<double> PowerIterationOfAdjacency(const std::vector<std::vector<int>>& neighbours);

// The middle of the widest gap between the directions (radians). Sorts the
// caller's list in place. The result may exceed 2*pi when the widest gap
// crosses 0.
double MaxEmptyAngleInCircle(std::vector<double>& angles);

// The first smallest value and its index.
std::pair<double, int> SliceMin(const std::vector<double>& slice);
// Ascending indexes of every entry equal to the largest value.
std::vector<int> SliceAllMaxes(const std::vector<double>& slice);

template <typename T>
std::vector<std::vector<T>> Copy2DSlice(const std::vector<std::vector<T>>& slice) {
    return slice;
}
std::vector<std::vector<double>> NewSquereMatrixF(int size);

}  // namespace zarvok::utils
