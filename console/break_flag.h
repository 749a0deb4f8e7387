#pragma once

#include <csignal>

// The user break: set from outside the program's flow (a signal handler, the
// break key) by one indivisible write, read and cleared only by the flow.
class BreakFlag {
public:
    void request() noexcept { requested_ = 1; }
    bool requested() const noexcept { return requested_ != 0; }
    void clear() noexcept { requested_ = 0; }

private:
    volatile std::sig_atomic_t requested_ = 0;
};
