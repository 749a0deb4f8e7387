/*
 * Counts asks first, so the clock is read only on every eighth one.
 */
#include "platform/break_look.h"

bool BreakLookPace::lookDue() {
    if (++asksSinceClock_ < asksPerClockRead) {
        return false;
    }
    asksSinceClock_ = 0;
    return std::chrono::steady_clock::now() >= nextLook_;
}

void BreakLookPace::looked() { nextLook_ = std::chrono::steady_clock::now() + interval; }
