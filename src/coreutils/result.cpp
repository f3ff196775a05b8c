/*
 * Names each Result for display; any other value, such as one cast from an integer, leaves the
 * switch and throws.
 */
#include "coreutils/result.h"

#include "utils/errors.h"

namespace zarvok::coreutils {

std::string String(Result r) {
    switch (r) {
        case Result::Lost:
            return "Lost";
        case Result::Draw:
            return "Draw";
        case Result::Win:
            return "Win";
    }
    throw ProgrammingError("does not happen");
}

}  // namespace zarvok::coreutils
