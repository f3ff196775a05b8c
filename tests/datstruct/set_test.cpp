/*
 * Tests the integer Set. The tests cover adding, removing and membership with an ascending
 * ToSlice, and handles that share storage while Copy makes an independent set. They also cover a
 * default-constructed set that behaves as empty, Union, Minus and GetSingleton, and the
 * channel-based Iterator, including one abandoned mid-walk.
 */
#include <gtest/gtest.h>

#include <vector>

#include "datstruct/set.h"
#include "utils/errors.h"

namespace zarvok::datstruct {
namespace {

TEST(Set, AddRemoveHasAndAscendingWalk) {
    Set s = NewSet();
    for (int v : {5, -2, 9, 5, 0}) {
        s.Add(v);
    }
    s.Remove(42);  // missing: nothing happens
    s.Remove(9);
    // The duplicate 5 is stored once, so {5, -2, 9, 0} without 9 leaves 3.
    EXPECT_EQ(s.Size(), 3);
    EXPECT_TRUE(s.Has(-2));
    EXPECT_FALSE(s.Has(9));
    EXPECT_EQ(s.ToSlice(), (std::vector<int>{-2, 0, 5}));
}

TEST(Set, HandlesShareElementsButCopyIsIndependent) {
    Set a = NewSet();
    // Assigning a handle shares the elements, while Copy does not.
    Set shared = a;
    Set copy = a.Copy();
    shared.Add(1);
    copy.Add(2);
    EXPECT_TRUE(a.Has(1));
    EXPECT_FALSE(a.Has(2));
    EXPECT_EQ(copy.ToSlice(), (std::vector<int>{2}));
}

TEST(Set, AbsentSetIsEmpty) {
    Set absent;
    EXPECT_EQ(absent.Size(), 0);
    EXPECT_FALSE(absent.Has(0));
    EXPECT_TRUE(absent.ToSlice().empty());
    EXPECT_EQ(absent.begin(), absent.end());
}

TEST(Set, UnionMinusAndSingleton) {
    Set a = NewSet();
    Set b = NewSet();
    for (int v : {1, 2, 3}) a.Add(v);
    for (int v : {3, 4}) b.Add(v);
    EXPECT_EQ(Union(a, b).ToSlice(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Minus(a, b).ToSlice(), (std::vector<int>{1, 2}));
    // b minus a is {4}, the only valid size for GetSingleton.
    EXPECT_EQ(Minus(b, a).GetSingleton(), 4);
    try {
        a.GetSingleton();
        FAIL() << "no error";
    } catch (const ProgrammingError& e) {
        EXPECT_STREQ(e.what(), "wrong size for getting singleton");
    }
    EXPECT_THROW(Set().GetSingleton(), ProgrammingError);
}

TEST(Set, IteratorHandsOverEveryElementThenCloses) {
    Set s = NewSet();
    for (int v : {7, 3, 11}) s.Add(v);
    auto it = s.Iterator();
    std::vector<int> got;
    for (;;) {
        auto r = it.Receive();
        // Closed marks the end of the walk. Values arrive in ascending order.
        if (r.status == utils::Chan<int>::Status::Closed) break;
        got.push_back(*r.value);
    }
    EXPECT_EQ(got, (std::vector<int>{3, 7, 11}));
}

// The iterator is dropped after one Receive out of 100. The test only passes if its destruction
// returns.
TEST(Set, AbandonedIteratorStopsItsTask) {
    Set s = NewSet();
    for (int v = 0; v < 100; v++) s.Add(v);
    {
        auto it = s.Iterator();
        EXPECT_EQ(*it.Receive().value, 0);
    }  // destroyed mid-walk: must not hang or leak the task
    SUCCEED();
}

}  // namespace
}  // namespace zarvok::datstruct
