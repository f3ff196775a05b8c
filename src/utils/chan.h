#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace zarvok::utils {

// A bounded, closable queue between one background task and the game thread.
// With capacity 0 a send waits until a receiver has taken the value.
template <typename T>
class Chan {
public:
    enum class Status { Value, Empty, Closed };
    struct Received {
        Status status;
        std::optional<T> value;
    };

    explicit Chan(std::size_t capacity) : capacity_(capacity) {}
    Chan(const Chan&) = delete;
    Chan& operator=(const Chan&) = delete;

    // Blocks while the queue is full. Returns false, dropping the value, when
    // the queue is (or becomes) closed: a receiver that gave up closes it so
    // that the sender never waits forever.
    bool Send(T value) {
        std::unique_lock lock(mu_);
        notFull_.wait(lock, [&] { return closed_ || queue_.size() < std::max<std::size_t>(capacity_, 1); });
        if (closed_) {
            return false;
        }
        queue_.push_back(std::move(value));
        const std::size_t ticket = ++sent_;
        notEmpty_.notify_one();
        if (capacity_ == 0) {
            taken_.wait(lock, [&] { return closed_ || received_ >= ticket; });
        }
        return true;
    }

    // Never waits.
    Received TryReceive() {
        std::unique_lock lock(mu_);
        return takeLocked();
    }

    // Waits until a value arrives or the queue is closed and drained.
    Received Receive() {
        std::unique_lock lock(mu_);
        notEmpty_.wait(lock, [&] { return closed_ || !queue_.empty(); });
        return takeLocked();
    }

    void Close() {
        std::lock_guard lock(mu_);
        closed_ = true;
        notFull_.notify_all();
        notEmpty_.notify_all();
        taken_.notify_all();
    }

    bool Closed() const {
        std::lock_guard lock(mu_);
        return closed_;
    }

    std::size_t Capacity() const { return capacity_; }

private:
    Received takeLocked() {
        if (!queue_.empty()) {
            Received r{Status::Value, std::move(queue_.front())};
            queue_.pop_front();
            ++received_;
            notFull_.notify_one();
            taken_.notify_all();
            return r;
        }
        return {closed_ ? Status::Closed : Status::Empty, std::nullopt};
    }

    const std::size_t capacity_;
    mutable std::mutex mu_;
    std::condition_variable notFull_;
    std::condition_variable notEmpty_;
    std::condition_variable taken_;
    std::deque<T> queue_;
    std::size_t sent_ = 0;
    std::size_t received_ = 0;
    bool closed_ = false;
};

}  // namespace zarvok::utils
