/*
 * Readies the per-thread search buffers for a new search by bumping a stamp instead of clearing
 * them.
 */
#include "corecommon/border_distance.h"

#include <algorithm>

#include "utils/per_thread.h"

namespace zarvok::corecommon {

void BfsScratch::Start(std::size_t nodes) {
    if (seen.size() != nodes) {
        seen.assign(nodes, 0);
        queue.resize(nodes);
        dist.resize(nodes);
        stamp = 0;
    }
    // A stamp of 0 would match unvisited entries, so on wraparound the entries are cleared and the
    // stamp restarts at 1.
    if (++stamp == 0) {
        std::fill(seen.begin(), seen.end(), 0);
        stamp = 1;
    }
}

BfsScratch& ThreadBfs() { return utils::PerThread<BfsScratch>(); }

}  // namespace zarvok::corecommon
