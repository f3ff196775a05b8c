#pragma once

// A load run: pairs of bots on real connections register, log in, meet in
// private lobbies and play whole games with computer orders against a game
// server, as long as the run lasts, checking every entry they are sent and
// every finished game; the figures of the run.

#include <cstdint>
#include <iosfwd>

#include "loadtool/figures.h"
#include "loadtool/options.h"

namespace zarvok::loadtool {

// Runs the bots against options.server; progress lines go to log. A
// failure of the tool itself (not of the server) is thrown.
Figures RunLoad(const Options& options, std::ostream& log);

// The seed of a pair's game under the run's seed: distinct for every pair
// (below 1024) and game (below 2^20) of a run, never negative.
int64_t GameSeed(int64_t runSeed, int pair, int64_t game);

}  // namespace zarvok::loadtool
