#pragma once

#include <functional>

// What a wait outside the reading of keys needs from the keyboard: the wait
// for a window to grow at start, and the printer's waits.
class KeyWait {
public:
    virtual ~KeyWait() = default;
    // Waits once for something to happen: keys (taken into the queue, the
    // break key raising the break), a wake, or the end of the input (which
    // raises the break).
    virtual void awaitInput() = 0;
    // Looks for the break key at once, in what was typed so far.
    virtual void lookForBreakNow() = 0;
    // Called when a wait is woken for something other than keys: a signal's
    // wake, or the end of a round in which the window may have changed.
    virtual void setWakeHandler(std::function<void()> handler) = 0;
};
