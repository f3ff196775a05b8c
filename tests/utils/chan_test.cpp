/*
 * Tests for Chan<int>. One covers buffered delivery, another a sender blocked on a full buffer
 * that Close releases, and a third unbuffered hand-over between two threads.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "utils/chan.h"

namespace zarvok::utils {
namespace {

TEST(Chan, BufferedValuesArriveInOrderThenClosed) {
    Chan<int> c(2);
    EXPECT_EQ(c.TryReceive().status, Chan<int>::Status::Empty);
    EXPECT_TRUE(c.Send(1));
    EXPECT_TRUE(c.Send(2));
    c.Close();
    // After Close every Send is refused.
    EXPECT_FALSE(c.Send(3));
    auto a = c.TryReceive();
    auto b = c.TryReceive();
    EXPECT_EQ(a.status, Chan<int>::Status::Value);
    EXPECT_EQ(*a.value, 1);
    EXPECT_EQ(*b.value, 2);
    // Values buffered before Close are still delivered; Closed is reported only once the buffer is
    // empty.
    EXPECT_EQ(c.TryReceive().status, Chan<int>::Status::Closed);
}

TEST(Chan, SenderBlocksWhileFullAndUnblocksOnClose) {
    Chan<int> c(1);
    ASSERT_TRUE(c.Send(1));
    // The buffer is full, so Send(2) blocks or arrives after Close; either way it is refused and 2
    // never enters the channel.
    std::jthread sender([&] { EXPECT_FALSE(c.Send(2)); });
    c.Close();
    sender.join();
    EXPECT_EQ(*c.TryReceive().value, 1);
}

TEST(Chan, UnbufferedHandsOverEveryValue) {
    // With capacity 0 each Send waits for a matching Receive.
    Chan<int> c(0);
    std::jthread sender([&] {
        for (int i = 0; i < 100; i++) {
            ASSERT_TRUE(c.Send(i));
        }
        c.Close();
    });
    std::vector<int> got;
    for (;;) {
        auto r = c.Receive();
        // Closed is reported only after all 100 values have been received, in order.
        if (r.status == Chan<int>::Status::Closed) {
            break;
        }
        got.push_back(*r.value);
    }
    ASSERT_EQ(got.size(), 100u);
    for (int i = 0; i < 100; i++) {
        EXPECT_EQ(got[i], i);
    }
}

}  // namespace
}  // namespace zarvok::utils
