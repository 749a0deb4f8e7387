#pragma once

// A keyboard whose wait for input can be had without taking a key: what a
// wait for something other than a key (a window to grow) stands on.
class InputWait {
public:
    // Waits once for something to happen: keys (taken into the queue, the
    // break key raising the break), a wake from outside (a signal, a window
    // that changed), the end of the input (which raises the break), or, where
    // the keyboard waits in rounds, the end of one round.
    virtual void awaitInput() = 0;

protected:
    ~InputWait() = default;
};
