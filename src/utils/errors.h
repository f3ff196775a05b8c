#pragma once

#include <stdexcept>
#include <string>

namespace zarvok {

// A violated precondition inside the program (a rule called in the wrong phase,
// lists of different lengths, ...). It carries the game's fixed text. Outside
// input is validated before it can reach one of these.
class ProgrammingError : public std::logic_error {
public:
    explicit ProgrammingError(const std::string& what) : std::logic_error(what) {}
};

}  // namespace zarvok
