#pragma once

#include <memory>
#include <thread>
#include <vector>

#include "utils/chan.h"

namespace zarvok::datstruct {

class SetIterator;

// A set of node or player ids. A Set is a handle: copies share the elements
// (Copy makes an independent set). Walking a set visits ascending values, so
// everything built on it is deterministic. A default-constructed (absent) set
// has size 0 and becomes a set of its own on the first Add.
class Set {
public:
    Set() = default;

    void Add(int val);
    void Remove(int val);
    bool Has(int val) const;
    int Size() const;
    std::vector<int> ToSlice() const;
    // A queue of capacity 0 fed by a background task with every element, then
    // closed. The set must not change until the queue is drained or the
    // iterator is destroyed.
    SetIterator Iterator() const;
    Set Copy() const;
    // The only element; any other size is a programming error.
    int GetSingleton() const;

    // Ascending iteration over the elements.
    std::vector<int>::const_iterator begin() const;
    std::vector<int>::const_iterator end() const;

    friend Set NewSet();

private:
    std::shared_ptr<std::vector<int>> m_;  // sorted, no duplicates
};

Set NewSet();
Set Union(const Set& s1, const Set& s2);
Set Minus(const Set& s1, const Set& s2);

// Receiving end of Set::Iterator. Destroying it early closes the queue and
// waits for the background task, which then stops.
class SetIterator {
public:
    explicit SetIterator(std::vector<int> elements);
    SetIterator(SetIterator&&) = default;
    SetIterator& operator=(SetIterator&&) = default;
    ~SetIterator();

    // Blocks until the next element; Status::Closed once every element was given.
    utils::Chan<int>::Received Receive();

private:
    std::shared_ptr<utils::Chan<int>> chan_;
    std::jthread task_;
};

}  // namespace zarvok::datstruct
