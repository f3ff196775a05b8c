/*
 * Tests for BackgroundTask<int>. Start runs a callable on another thread and returns a shared
 * TaskQueue that the callable sends into and the test receives from. The tests check that values
 * arrive in order and the queue then closes, at several capacities. An exception thrown by the
 * callable is raised once on the receiving side, after the values sent before it. Destroying the
 * owner or calling Start again requests stop and closes the old queue. A receiver's Close refuses
 * the sender's next Send.
 */
#include "utils/background_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace zarvok::utils {
namespace {

using Task = BackgroundTask<int>;
using Queue = TaskQueue<int>;

// Everything the queue delivers until it reports closed.
std::vector<int> drain(Queue& q) {
    std::vector<int> out;
    // The loop ends at the first status other than Value, so drain returns only once Receive
    // reports the queue closed; an exception thrown by Receive propagates out of drain.
    for (auto r = q.Receive(); r.status == Queue::Status::Value; r = q.Receive()) {
        out.push_back(*r.value);
    }
    return out;
}

// Sends 0, 1, 2, ... until a send is refused; counts what it sent and
// records whether it was asked to stop.
struct Endless {
    std::atomic<int>* sent;
    std::atomic<bool>* askedToStop;
    void operator()(Queue& q, std::stop_token stop) const {
        // A refused Send ends the loop, so sent counts only accepted values.
        for (int i = 0; q.Send(i); i++) {
            sent->fetch_add(1);
        }
        // The stop flag is read after the refused send, which tells a refusal caused by a stop
        // request apart from one caused by a receiver's Close.
        askedToStop->store(stop.stop_requested());
    }
};

TEST(BackgroundTask, ValuesArriveInOrderThenTheQueueIsClosed) {
    // Capacity 0 exercises direct hand-over between threads; 1 and 8 exercise buffering.
    for (std::size_t capacity : {0u, 1u, 8u}) {
        Task task;
        auto q = task.Start(capacity, [](Queue& queue, std::stop_token) {
            for (int i = 0; i < 20; i++) {
                queue.Send(i * i);
            }
        });
        std::vector<int> want;
        for (int i = 0; i < 20; i++) want.push_back(i * i);
        EXPECT_EQ(drain(*q), want) << "capacity " << capacity;
        // Once the queue is closed and empty, TryReceive reports Closed rather than Empty.
        EXPECT_EQ(q->TryReceive().status, Queue::Status::Closed);
    }
}

TEST(BackgroundTask, AFailureIsRaisedOnTheReceivingThreadAfterTheValuesSentBeforeIt) {
    Task task;
    auto q = task.Start(4, [](Queue& queue, std::stop_token) {
        queue.Send(7);
        queue.Send(8);
        throw std::runtime_error("map lost");
    });
    // Capacity 4 holds both values, so the task can finish without a receiver; waiting first means
    // TryReceive already finds 7 queued instead of Empty.
    task.Wait();
    EXPECT_EQ(*q->TryReceive().value, 7);
    EXPECT_EQ(*q->Receive().value, 8);
    try {
        q->Receive();
        ADD_FAILURE() << "the failure was lost";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "map lost");
    }
    // Raised once; afterwards the queue is simply closed.
    EXPECT_EQ(q->TryReceive().status, Queue::Status::Closed);
}

TEST(BackgroundTask, DestroyingTheOwnerStopsATaskWaitingOnAFullQueue) {
    std::atomic<int> sent{0};
    std::atomic<bool> askedToStop{false};
    std::shared_ptr<Queue> q;
    {
        Task task;
        q = task.Start(2, Endless{&sent, &askedToStop});
        // With capacity 2 the task blocks on its third Send once two values are accepted.
        while (sent.load() < 2) {
            std::this_thread::yield();
        }
    }  // must not hang on the blocked send
    EXPECT_TRUE(askedToStop.load());
    EXPECT_TRUE(q->Closed());
    EXPECT_EQ(drain(*q), (std::vector<int>{0, 1}));  // the queue outlives its task
}

TEST(BackgroundTask, StartingANewTaskStopsTheOldOne) {
    std::atomic<int> sent{0};
    std::atomic<bool> askedToStop{false};
    Task task;
    auto first = task.Start(1, Endless{&sent, &askedToStop});
    auto second = task.Start(1, [](Queue& queue, std::stop_token) { queue.Send(42); });
    // This is read without a Wait, so the test expects Start to have stopped and finished the old
    // task before returning.
    EXPECT_TRUE(askedToStop.load());
    EXPECT_TRUE(first->Closed());
    EXPECT_EQ(drain(*second), (std::vector<int>{42}));
}

TEST(BackgroundTask, AReceiverThatClosesTheQueueReleasesTheSender) {
    std::atomic<int> sent{0};
    // It starts as true, so reading false proves the task stored it.
    std::atomic<bool> askedToStop{true};
    Task task;
    auto q = task.Start(1, Endless{&sent, &askedToStop});
    EXPECT_EQ(*q->Receive().value, 0);
    q->Close();
    task.Wait();  // ends on its own: the refused send ends its loop
    EXPECT_FALSE(askedToStop.load());
}

}  // namespace
}  // namespace zarvok::utils
