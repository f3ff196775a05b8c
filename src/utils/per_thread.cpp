/*
 * On Windows, keeps each thread's PerThread box in a fiber-local slot whose clean-up callback
 * deletes that box when the thread ends.
 */
#include "utils/per_thread.h"

#ifdef _WIN32

#include <windows.h>

#include <stdexcept>

namespace zarvok::utils::detail {

namespace {

void WINAPI DeleteThreadObject(void* value) { delete static_cast<PerThreadBase*>(value); }

}  // namespace

unsigned long NewThreadSlot() {
    const DWORD slot = FlsAlloc(DeleteThreadObject);
    if (slot == FLS_OUT_OF_INDEXES) throw std::runtime_error("no thread storage slot left");
    return slot;
}

PerThreadBase* ThreadSlotValue(unsigned long slot) { return static_cast<PerThreadBase*>(FlsGetValue(slot)); }

void SetThreadSlotValue(unsigned long slot, PerThreadBase* value) {
    // On failure the new box has no owner, so it is deleted here before throwing.
    if (!FlsSetValue(slot, value)) {
        delete value;
        throw std::runtime_error("thread storage slot refused a value");
    }
}

}  // namespace zarvok::utils::detail

#endif
