/*
 * Keeps a set of distinct ints as a sorted vector behind a shared pointer, so Add, Remove and Has
 * use binary search. A Set with no storage yet behaves as empty everywhere. Union and Minus build
 * new sets by adding elements one at a time. Iterator hands a snapshot of the elements to a
 * background thread, which sends them one by one through a channel created with size 0.
 */
#include "datstruct/set.h"

#include <algorithm>

#include "utils/errors.h"

namespace zarvok::datstruct {

namespace {
// A single shared empty range, so begin and end of a Set with no storage always compare equal.
const std::vector<int>& emptyElements() {
    static const std::vector<int> empty;
    return empty;
}
}  // namespace

Set NewSet() {
    Set s;
    s.m_ = std::make_shared<std::vector<int>>();
    return s;
}

void Set::Add(int val) {
    if (!m_) {
        m_ = std::make_shared<std::vector<int>>();
    }
    // Inserting at the lower bound keeps the order: {2,5} plus 3 gives {2,3,5}, while adding 5
    // again changes nothing.
    auto it = std::lower_bound(m_->begin(), m_->end(), val);
    if (it == m_->end() || *it != val) {
        m_->insert(it, val);
    }
}

void Set::Remove(int val) {
    if (!m_) {
        return;
    }
    auto it = std::lower_bound(m_->begin(), m_->end(), val);
    if (it != m_->end() && *it == val) {
        m_->erase(it);
    }
}

bool Set::Has(int val) const { return m_ && std::binary_search(m_->begin(), m_->end(), val); }

int Set::Size() const { return m_ ? static_cast<int>(m_->size()) : 0; }

std::vector<int> Set::ToSlice() const { return m_ ? *m_ : std::vector<int>{}; }

SetIterator Set::Iterator() const { return SetIterator(ToSlice()); }

Set Set::Copy() const {
    Set s = NewSet();
    if (m_) {
        *s.m_ = *m_;
    }
    return s;
}

int Set::GetSingleton() const {
    // A Set with no storage has Size 0 and throws here, so front is never read through a null
    // pointer.
    if (Size() != 1) {
        throw ProgrammingError("wrong size for getting singleton");
    }
    return m_->front();
}

std::vector<int>::const_iterator Set::begin() const { return m_ ? m_->cbegin() : emptyElements().cbegin(); }

std::vector<int>::const_iterator Set::end() const { return m_ ? m_->cend() : emptyElements().cend(); }

Set Union(const Set& s1, const Set& s2) {
    Set s = NewSet();
    for (int v : s1) {
        s.Add(v);
    }
    for (int v : s2) {
        s.Add(v);
    }
    return s;
}

Set Minus(const Set& s1, const Set& s2) {
    Set s = NewSet();
    for (int v : s1) {
        if (!s2.Has(v)) {
            s.Add(v);
        }
    }
    return s;
}

SetIterator::SetIterator(std::vector<int> elements) : chan_(std::make_shared<utils::Chan<int>>(0)) {
    // The thread holds its own copies of the channel and the elements, so it never reads this Set.
    // It returns without Close when Send fails.
    task_ = std::jthread([chan = chan_, elements = std::move(elements)] {
        for (int v : elements) {
            if (!chan->Send(v)) {
                return;
            }
        }
        chan->Close();
    });
}

SetIterator::~SetIterator() {
    // The destructor body runs before task_ is destroyed, so the channel is closed before the
    // thread is joined.
    if (chan_) {
        chan_->Close();
    }
}

utils::Chan<int>::Received SetIterator::Receive() { return chan_->Receive(); }

}  // namespace zarvok::datstruct
