/*
 * Hands out keys from a queue that the system's primitives fill, and turns the end of the input
 * into a break request. A wait alternates between taking from the queue and blocking, for no
 * longer than a pending escape has left; the other looks read only what is there.
 */
#include "platform/queued_keyboard.h"

QueuedKeyboard::QueuedKeyboard(KeyQueue::Source source, BreakFlag& breakFlag)
    : queue_(source, breakFlag), breakFlag_(breakFlag) {}

std::optional<Key> QueuedKeyboard::waitKey() {
    for (;;) {
        if (breakFlag_.requested()) {
            return std::nullopt;
        }
        if (const std::optional<Key> key = queue_.takeKey()) {
            return key;
        }
        if (breakFlag_.requested()) {
            return std::nullopt;  // the break key, in its turn
        }
        // Tested only after takeKey gives nothing, so keys queued before the input ended are still
        // delivered first.
        if (queue_.ended()) {
            breakFlag_.request();
            return std::nullopt;
        }
        waitForInput(queue_.escapeTimeLeft());
        queue_.expireEscapeIfDue();
    }
}

void QueuedKeyboard::awaitInput() {
    if (!queue_.ended()) {
        waitForInput(queue_.escapeTimeLeft());
        queue_.expireEscapeIfDue();
    }
    // Tested again after the wait, which may itself have met the end; otherwise a caller looping
    // on the break would never stop.
    if (queue_.ended()) {
        breakFlag_.request();
    }
}

bool QueuedKeyboard::keyPending() {
    queue_.expireEscapeIfDue();
    if (queue_.empty() && !queue_.ended()) {
        readAvailable();
    }
    return !queue_.empty();
}

void QueuedKeyboard::discardTypeAhead() {
    queue_.clear();
    dropTypedAhead();
}

void QueuedKeyboard::lookForBreak() {
    if (pace_.lookDue()) {
        lookForBreakNow();
    }
}

void QueuedKeyboard::lookForBreakNow() {
    pace_.looked();
    queue_.expireEscapeIfDue();
    if (!queue_.ended()) {
        readForLook();
    }
}
