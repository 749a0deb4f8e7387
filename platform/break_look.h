#pragma once

#include <chrono>

// How often a keyboard looks for the break key when asked at every point
// where a break is acted on (every write of a long table): the looks are at
// least `interval` apart, so that the table's many writes cost about what
// they would without them, and the clock is read at every few asks only,
// since even the clock costs more than the write that asks. A break is still
// taken long before a person could tell.
class BreakLookPace {
public:
    static constexpr std::chrono::microseconds interval{20};
    static constexpr int asksPerClockRead = 8;

    // Whether this ask is to look.
    bool lookDue();
    // A look was made now: the next is due `interval` later.
    void looked();

private:
    std::chrono::steady_clock::time_point nextLook_{};
    int asksSinceClock_ = asksPerClockRead - 1;  // the first ask reads the clock
};
