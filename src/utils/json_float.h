#pragma once

#include <string>

namespace zarvok::utils {

// A double as every participant writes it in JSON: the shortest digits that
// read back to the same value, in plain notation for zero and for magnitudes
// from 1e-6 up to (not including) 1e21, and in exponent notation outside,
// with a sign and at least two exponent digits, except that a negative
// exponent below 10 has one: 1000, 987.5, -0, 0.00001, 1e-7, 1.5e-10, 1e+21.
// JSON holds no NaN or infinity: they are written as null.
std::string JsonFloat(double v);

}  // namespace zarvok::utils
