#pragma once

#include <atomic>

// The user break: set from outside the program's flow (a signal handler, the
// break key, or on Windows the console's control handler, which runs on a
// thread of its own) by one indivisible write, read and cleared only by the
// flow. A lock-free atomic is safe for both a signal handler and a thread.
class BreakFlag {
public:
    void request() noexcept { requested_.store(true, std::memory_order_relaxed); }
    bool requested() const noexcept { return requested_.load(std::memory_order_relaxed); }
    void clear() noexcept { requested_.store(false, std::memory_order_relaxed); }

private:
    static_assert(std::atomic<bool>::is_always_lock_free, "the break is set from signal handlers");
    std::atomic<bool> requested_{false};
};
