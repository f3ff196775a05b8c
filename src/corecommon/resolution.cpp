/*
 * Decides who holds a node once the armies that met on it are known.
 */
#include "corecommon/resolution.h"

#include <cmath>

namespace zarvok::corecommon {

std::optional<FightWinner> Fight(std::span<const Army> armies) {
    if (armies.empty()) {
        return std::nullopt;
    }
    if (armies.size() == 1) {
        // The floor drops the owner's half: 3 staying soldiers count 3.5 and keep 3.
        return FightWinner{armies[0].pid, static_cast<int>(std::floor(armies[0].strength))};
    }
    int p1 = 0;
    double a1 = 0;
    std::size_t strongest = armies.size();
    for (std::size_t k = 0; k < armies.size(); k++) {
        if (armies[k].strength > a1) {
            p1 = armies[k].pid;
            a1 = armies[k].strength;
            strongest = k;
        }
    }
    double a2 = 0;
    for (std::size_t k = 0; k < armies.size(); k++) {
        if (k != strongest) {
            a2 = std::max(a2, armies[k].strength);
        }
    }
    // Example: an owner's 3 staying soldiers (3.5) against 3 attackers keep the node with
    // ceil(0.5) = 1; against 4 the attacker wins with 1.
    const int lead = static_cast<int>(std::ceil(a1 - a2));
    if (lead == 0) {
        return std::nullopt;
    }
    return FightWinner{p1, lead};
}

}  // namespace zarvok::corecommon
