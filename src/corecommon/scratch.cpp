/*
 * Gives each calling thread its own Scratch through utils::PerThread.
 */
#include "corecommon/scratch.h"

#include "utils/per_thread.h"

namespace zarvok::corecommon {

Scratch& ThreadScratch() { return utils::PerThread<Scratch>(); }

}  // namespace zarvok::corecommon
