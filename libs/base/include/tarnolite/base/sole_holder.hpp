// Deciding whether a shared value may be changed in place.
//
// Copy-on-write records change their value in place only when they are its
// one holder. `use_count()` answers that with a relaxed load, which orders
// nothing: another thread may just have dropped the last other holder after
// reading the value, and without an acquire those reads are not ordered
// before our writes. The reference count's own release on decrement pairs
// with the acquire fence taken here once the count is seen at one, so every
// use by the holders that went away happens before the change.
#pragma once

#include <atomic>
#include <memory>

namespace tarnolite_base {

// True when `p` holds a value and no other shared pointer does; the caller may
// then change the value in place.
template <class T>
[[nodiscard]] bool sole_holder(const std::shared_ptr<T>& p) noexcept {
    if (p.use_count() != 1) return false;
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer does not model fences. Locking a weak pointer is an
    // acquiring read-modify-write of the count itself, which it does follow.
    (void)std::weak_ptr<T>(p).lock();
#else
    std::atomic_thread_fence(std::memory_order_acquire);
#endif
    return true;
}

}  // namespace tarnolite_base
