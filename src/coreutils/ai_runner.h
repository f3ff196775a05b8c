#pragma once

#include "coreutils/core_interface.h"
#include "utils/background_task.h"

namespace zarvok::coreutils {

// Runs one phase's computer players on a background task for a board. The
// task never outlives its owner: starting a new one, or destroying the runner,
// asks the old one to stop, closes its queue and waits for it. A failure in
// the task reaches whoever receives from the queue.
using AIRunner = utils::BackgroundTask<AIOrder>;

}  // namespace zarvok::coreutils
