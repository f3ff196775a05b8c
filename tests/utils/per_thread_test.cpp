#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <numeric>
#include <thread>
#include <vector>

#include "utils/per_thread.h"

namespace zarvok::utils {
namespace {

struct Counted {
    static inline std::atomic<int> alive{0};
    // Destructors that found their object's memory overwritten (it was
    // freed before the destructor ran).
    static inline std::atomic<int> damaged{0};
    Counted() {
        ++alive;
        canary.fill(kCanary);
    }
    ~Counted() {
        --alive;
        for (const std::uint64_t c : canary)
            if (c != kCanary) {
                ++damaged;
                break;
            }
    }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

    static constexpr std::uint64_t kCanary = 0x5a17c0de5a17c0deULL;
    std::array<std::uint64_t, 8> canary{};
    int value = 0;
    std::vector<int> memory;  // owns heap memory, as the rules' working memory does
};

TEST(PerThread, EachThreadHasItsOwnObjectUntilItEnds) {
    Counted& mine = PerThread<Counted>();
    mine.value = 7;
    EXPECT_EQ(&PerThread<Counted>(), &mine);
    const int before = Counted::alive;
    std::thread t([&] {
        Counted& theirs = PerThread<Counted>();
        EXPECT_NE(&theirs, &mine);
        EXPECT_EQ(theirs.value, 0);
        EXPECT_EQ(&PerThread<Counted>(), &theirs);
        EXPECT_EQ(Counted::alive, before + 1);
    });
    t.join();
    EXPECT_EQ(Counted::alive, before) << "the thread's object went with the thread";
    EXPECT_EQ(mine.value, 7);
}

// Many short threads, each filling its object's memory, as the computer
// players' search does (one thread per answer): every object is destroyed
// whole when its thread ends, and no thread sees another's.
TEST(PerThread, ShortLivedThreadsEachCleanUpTheirObject) {
    const int before = Counted::alive;
    for (int round = 0; round < 20; ++round) {
        std::vector<std::thread> threads;
        std::atomic<int> wrong{0};
        for (int i = 0; i < 8; ++i) {
            threads.emplace_back([&, i] {
                Counted& c = PerThread<Counted>();
                c.memory.assign(1000 + i, i);
                for (int k = 0; k < 100; ++k) PerThread<Counted>().memory.push_back(i);
                if (std::accumulate(c.memory.begin(), c.memory.end(), 0L) != static_cast<long>(i) * (1100 + i))
                    ++wrong;
            });
        }
        for (auto& t : threads) t.join();
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(Counted::alive, before);
        EXPECT_EQ(Counted::damaged, 0) << "an object was destroyed after its memory was freed";
    }
}

}  // namespace
}  // namespace zarvok::utils
