#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "coreutils/result.h"
#include "utils/background_task.h"

namespace zarvok::coreutils {

// One computer player's order for the current phase.
struct AIOrder {
    int pid = 0;
    std::string text;

    bool operator==(const AIOrder&) const = default;
};

// The queue through which a board's background task hands over its computer
// players' orders. The task is its only sender and closes it when done. A
// failure inside the task is carried over and raised on the receiving thread
// once everything sent before it has been received.
using AIQueue = utils::TaskQueue<AIOrder>;

// What a board offers the game wrapper: the rules side of a game of either
// mode, driven by order texts.
class CoreInterface {
public:
    virtual ~CoreInterface() = default;
    // Whether the text is a valid order of that player in the current phase.
    virtual bool InputCheck(int pid, const std::string& buffer) const = 0;
    // Removes players; the ids that must submit in the phase that follows.
    virtual std::vector<int> KillPlayers(const std::vector<int>& ids, const std::string& deathText) = 0;
    // Applies one step with the submitted texts; the ids that must submit next.
    virtual std::vector<int> Move(const std::map<int, std::string>& input) = 0;
    // Every player that has left the game.
    virtual std::map<int, DeathInfo> Result() const = 0;
    // Starts the computer players of the current phase; null when none plays.
    virtual std::shared_ptr<AIQueue> StartAI() = 0;
};

}  // namespace zarvok::coreutils
