#include "corecommon/scratch.h"

namespace zarvok::corecommon {

Scratch& ThreadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

}  // namespace zarvok::corecommon
