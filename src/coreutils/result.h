#pragma once

#include <cstdint>
#include <string>

#include "utils/vecf.h"

namespace zarvok::coreutils {

// How a player left the game.
enum class Result : uint8_t { Lost = 0, Draw = 1, Win = 2 };

// "Lost", "Draw" or "Win"; any other value is a programming error.
std::string String(Result r);

// The outcome of one finished player and the reason shown to users
// ("Killed", "Won", "TimedOut", "Surrendered", "Drew", ...).
struct DeathInfo {
    coreutils::Result Result = coreutils::Result::Lost;
    std::string Text;

    bool operator==(const DeathInfo&) const = default;
};

// One planned or past movement out of a node, for drawing.
struct Outgoing {
    utils::VecF Dest;
    int Num = 0;

    bool operator==(const Outgoing&) const = default;
};

inline Outgoing NewOutgoing(utils::VecF dest, int num) { return Outgoing{dest, num}; }

}  // namespace zarvok::coreutils
