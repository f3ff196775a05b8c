#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

#include "coreutils/core_interface.h"

namespace zarvok::coreutils {

// Runs one phase's computer players on a background task for a board. The
// task never outlives its owner: starting a new one, or destroying the runner,
// asks the old one to stop, closes its queue and waits for it. A failure in
// the task reaches whoever receives from the queue.
class AIRunner {
public:
    using Work = std::function<void(AIQueue&, std::stop_token)>;

    AIRunner() = default;
    AIRunner(const AIRunner&) = delete;
    AIRunner& operator=(const AIRunner&) = delete;
    ~AIRunner() { stop(); }

    std::shared_ptr<AIQueue> Start(std::size_t capacity, Work work) {
        stop();
        queue_ = std::make_shared<AIQueue>(capacity);
        task_ = std::jthread([queue = queue_, work = std::move(work)](std::stop_token stop) {
            try {
                work(*queue, stop);
                queue->Close();
            } catch (...) {
                queue->Fail(std::current_exception());
            }
        });
        return queue_;
    }

    // Waits for the running task, if any (tools and tests).
    void Wait() {
        if (task_.joinable()) {
            task_.join();
        }
    }

private:
    void stop() {
        if (task_.joinable()) {
            task_.request_stop();
            queue_->Close();
            task_.join();
        }
    }

    std::shared_ptr<AIQueue> queue_;
    std::jthread task_;
};

}  // namespace zarvok::coreutils
