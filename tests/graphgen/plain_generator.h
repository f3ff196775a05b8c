#pragma once

#include <cstdint>

#include "graphgen/graphgen.h"

namespace zarvok::graphgen::testing {

// The map algorithm written out plainly, every test against every node and
// edge, all-pairs relaxation and the dense power iteration: the yardstick for
// the fast generator's shortcuts.
Data PlainGenerate(int64_t seed, const GenArgs& args);

}  // namespace zarvok::graphgen::testing
