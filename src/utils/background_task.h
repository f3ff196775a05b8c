#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>

#include "utils/chan.h"

namespace zarvok::utils {

// The queue from one background task to the thread that receives its
// values. The task is its only sender and closes it when done. A failure
// inside the task is carried over and raised on the receiving thread once
// everything sent before it has been received.
template <typename T>
class TaskQueue {
public:
    using Received = typename Chan<T>::Received;
    using Status = typename Chan<T>::Status;

    explicit TaskQueue(std::size_t capacity) : chan_(capacity) {}
    TaskQueue(const TaskQueue&) = delete;
    TaskQueue& operator=(const TaskQueue&) = delete;

    // Never waits.
    Received TryReceive() { return raiseOnClose(chan_.TryReceive()); }
    // Waits for the next value or the end.
    Received Receive() { return raiseOnClose(chan_.Receive()); }

    // Sender side. Send returns false, dropping the value, once the queue is
    // closed (the receiver gave up or the task was asked to stop).
    bool Send(T value) { return chan_.Send(std::move(value)); }
    void Fail(std::exception_ptr error) {
        {
            std::lock_guard lock(mu_);
            error_ = std::move(error);
        }
        chan_.Close();
    }
    void Close() { chan_.Close(); }
    bool Closed() const { return chan_.Closed(); }
    std::size_t Capacity() const { return chan_.Capacity(); }

private:
    Received raiseOnClose(Received r) {
        if (r.status == Status::Closed) {
            std::exception_ptr error;
            {
                std::lock_guard lock(mu_);
                error = std::exchange(error_, nullptr);
            }
            if (error) {
                std::rethrow_exception(error);
            }
        }
        return r;
    }

    Chan<T> chan_;
    std::mutex mu_;
    std::exception_ptr error_;
};

// One background task at a time: a thread that sends values of type T
// through a closable bounded queue. The task never outlives its owner:
// starting a new one, or destroying the owner, asks the old one to stop,
// closes its queue and waits for it. A failure in the task (an exception)
// reaches whoever receives from the queue. The queue itself may outlive the
// task; its holder drains it and sees it closed.
template <typename T>
class BackgroundTask {
public:
    using Queue = TaskQueue<T>;
    using Work = std::function<void(Queue&, std::stop_token)>;

    BackgroundTask() = default;
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;
    ~BackgroundTask() { Stop(); }

    std::shared_ptr<Queue> Start(std::size_t capacity, Work work) {
        Stop();
        queue_ = std::make_shared<Queue>(capacity);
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

    // Asks the running task, if any, to stop, closes its queue (a send it
    // waits in returns false) and waits for it.
    void Stop() {
        if (task_.joinable()) {
            task_.request_stop();
            queue_->Close();
            task_.join();
        }
    }

    // Waits for the running task, if any, to finish on its own.
    void Wait() {
        if (task_.joinable()) {
            task_.join();
        }
    }

private:
    std::shared_ptr<Queue> queue_;
    std::jthread task_;
};

}  // namespace zarvok::utils
