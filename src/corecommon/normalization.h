#pragma once

#include <functional>
#include <vector>

#include "utils/errors.h"

namespace zarvok::corecommon {

// Values of a state, one per seat, turned into comparable shares.
using NormFunc = std::function<std::vector<double>(const std::vector<double>&)>;

// Raised by the computer players' own consistency checks. A correct state
// never triggers one; the AI record catches it and falls back to a safe answer.
class ConsistencyError : public ProgrammingError {
public:
    using ProgrammingError::ProgrammingError;
};

// Each seat's share of the total after lifting the values to be non-negative.
// A list that adds up to 0 (everyone lost) gives every seat 0 instead of
// dividing by zero, so that searches still compare numbers.
std::vector<double> LinearNormalization(const std::vector<double>& r);

}  // namespace zarvok::corecommon
