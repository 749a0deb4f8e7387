#pragma once

#include "console/break_flag.h"
#include "console/keyboard.h"
#include "platform/break_look.h"
#include "platform/key_queue.h"
#include "platform/key_wait.h"

#include <chrono>
#include <functional>
#include <optional>

// A keyboard over its key queue: what every keyboard does with its keys
// (waiting for the next, the look for the break key, the end of the input as
// the break), over the few primitives each system's keyboard gives.
class QueuedKeyboard : public Keyboard, public KeyWait {
public:
    std::optional<Key> waitKey() final;
    bool keyPending() final;
    void discardTypeAhead() final;
    // Looks at the pace of BreakLookPace.
    void lookForBreak() final;
    void lookForBreakNow() final;
    void awaitInput() final;
    // Called when a wait is woken for something other than keys: a signal's
    // wake, or the end of a round in which the window may have changed.
    void setWakeHandler(std::function<void()> handler) { wakeHandler_ = std::move(handler); }

protected:
    QueuedKeyboard(KeyQueue::Source source, BreakFlag& breakFlag);

    KeyQueue& queue() { return queue_; }
    BreakFlag& breakFlag() { return breakFlag_; }
    // Tells the wake handler that a wait was woken.
    void woken() {
        if (wakeHandler_) {
            wakeHandler_();
        }
    }

    // The primitives. Each takes what it reads into the queue, and ends the
    // queue's input when the input gives no more.
    //
    // Reads what the input holds now, without waiting.
    virtual void readAvailable() = 0;
    // What a look for the break reads: what the input holds now, and on
    // some systems what a wake asks for.
    virtual void readForLook() { readAvailable(); }
    // Waits for input, a wake or the break, at most `limit` when given.
    virtual void waitForInput(std::optional<std::chrono::milliseconds> limit) = 0;
    // Drops what the system keeps typed and not yet read.
    virtual void dropTypedAhead() = 0;

private:
    KeyQueue queue_;
    BreakFlag& breakFlag_;
    BreakLookPace pace_;
    std::function<void()> wakeHandler_;
};
