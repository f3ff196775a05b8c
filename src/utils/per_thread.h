#pragma once

namespace zarvok::utils {

// Holds one T per thread: made on the thread's first call, destroyed when
// that thread ends. Use it instead of a thread_local object whose type has a
// destructor: the Windows toolchain emulates thread storage and can free a
// thread's variables before the destructors of its thread_local objects have
// run, which then work on freed memory. There the objects live in the
// system's fiber storage, whose clean-up calls are the system's own.
template <class T>
T& PerThread();

namespace detail {

struct PerThreadBase {
    virtual ~PerThreadBase() = default;
};

template <class T>
struct PerThreadBox final : PerThreadBase {
    T value{};
};

#ifdef _WIN32
// A new slot; each thread's object in it is deleted when the thread ends.
unsigned long NewThreadSlot();
PerThreadBase* ThreadSlotValue(unsigned long slot);
void SetThreadSlotValue(unsigned long slot, PerThreadBase* value);
#endif

}  // namespace detail

template <class T>
T& PerThread() {
#ifdef _WIN32
    static const unsigned long slot = detail::NewThreadSlot();
    auto* box = static_cast<detail::PerThreadBox<T>*>(detail::ThreadSlotValue(slot));
    if (!box) {
        box = new detail::PerThreadBox<T>();
        detail::SetThreadSlotValue(slot, box);
    }
    return box->value;
#else
    thread_local T value{};
    return value;
#endif
}

}  // namespace zarvok::utils
