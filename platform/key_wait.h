#pragma once

// What a wait outside the reading of keys needs from the keyboard: the wait
// for a window to grow at start.
class KeyWait {
public:
    virtual ~KeyWait() = default;
    // Waits once for something to happen: keys (taken into the queue, the
    // break key raising the break), a wake, or the end of the input (which
    // raises the break).
    virtual void awaitInput() = 0;
};
