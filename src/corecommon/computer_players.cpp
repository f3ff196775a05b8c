/*
 * Init sets a computer player's seat and seeds its generator; rnd throws if called before Init.
 */
#include "corecommon/computer_players.h"

namespace zarvok::corecommon {

void Seat::Init(int pid, int64_t seed) {
    Pid = pid;
    Rnd.emplace(seed);
}

utils::Rand& Seat::rnd() {
    if (!Rnd) {
        throw ProgrammingError("AI used before Init");
    }
    return *Rnd;
}

}  // namespace zarvok::corecommon
