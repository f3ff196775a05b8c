#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corewrapper/wrapper.h"

namespace zarvok::corewrapper {

struct SelfPlayGame {
    std::unique_ptr<Wrapper> wrapper;
    int steps = 0;  // steps taken (the final kill at the step limit is not one)
    // With followers: whether every copy ended equal to the authority.
    std::optional<bool> copiesEqual;
};

// A game between computer players run as the offline screen runs one: the
// board's computer orders handed to SetBuffer, then TryStep, until the end;
// after maxSteps the players still in the game are removed together as a
// draw ("Drew"). Players are named P0, P1, ... with rating 0 and no clock.
SelfPlayGame PlaySelfGame(GameMode mode, int mapMode, const std::vector<int>& types, int64_t seed, int maxSteps);

// Steps of a game whose orders all come from the board's computer players,
// until the end or maxSteps; the steps taken. Seats without a computer
// player must already be ready. Leaves the game where it stops (no kill).
int PlayComputerSteps(Wrapper& w, int maxSteps);

// The same game played as an online game is: the wrapper above is the
// authority, and every seat follows it with a copy of its own that applies
// every entry the authority sends (progress entries included). A seat gives
// its orders on its copy and sends them; now and then (drawn from the seed)
// it also changes its wish on its copy (a draw offer, a surrender, back to
// fighting), and that message reaches the authority only after the
// authority's next entry, so that wishes are on their way when steps
// arrive. The wishes change the game, so its course differs from
// PlaySelfGame's.
SelfPlayGame PlayFollowedGame(GameMode mode, int mapMode, const std::vector<int>& types, int64_t seed, int maxSteps);

// Whether a copy holds the same game as its authority: history, every board
// state, and every player's clock, wish, order, standing and result.
bool SameGame(const Wrapper& a, const Wrapper& b);

// FNV-1a 64 of the bytes, as 16 lower-case hex digits.
std::string Fnv1a64Hex(const std::string& bytes);

}  // namespace zarvok::corewrapper
