/*
 * Turns one value per seat into shares of their total, first shifting all values by the least one
 * when it is negative.
 */
#include "corecommon/normalization.h"

#include <algorithm>

namespace zarvok::corecommon {

std::vector<double> LinearNormalization(const std::vector<double>& r) {
    if (r.empty()) {
        throw ConsistencyError("wrong input");
    }
    std::vector<double> out = r;
    const double least = *std::min_element(out.begin(), out.end());
    // Example: {-2, 1, 3} becomes {0, 3, 5}, sum 8, shares {0, 0.375, 0.625}.
    if (!(least >= 0)) {
        for (double& x : out) {
            x -= least;
        }
    }
    double sum = 0;
    for (double x : out) {
        sum += x;
    }
    if (sum == 0) {
        return out;  // all zero: nobody holds a share
    }
    for (double& x : out) {
        x /= sum;
    }
    return out;
}

}  // namespace zarvok::corecommon
