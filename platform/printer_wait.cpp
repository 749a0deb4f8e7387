#include "platform/printer_wait.h"

#include <algorithm>

void PrinterWait::aboutToWait() const noexcept
{
    // A picture that cannot be drawn now is drawn at the next wait for a key.
    try {
        if (listener_ != nullptr) {
            listener_->showPicture();
        }
    } catch (...) {
    }
}

bool PrinterWait::breakRequested() const noexcept
{
    try {
        return listener_ != nullptr && listener_->breakRequested();
    } catch (...) {
        return false;
    }
}

bool PrinterWait::round(PrinterWaitable* target, Awaited what, std::chrono::milliseconds time) const noexcept
{
    if (breakRequested()) {
        return true;
    }
    const auto wait = std::clamp(time, std::chrono::milliseconds::zero(), longestRound);
    const auto once = [&](const PrinterWake* wake) {
        return target != nullptr ? target->waitForEvent(what, wake, wait) : waitForWake(wake, wait);
    };
    if (once(wake_) && !breakRequested()) {
        // A wake that is not the break (a resize, a break the question does
        // not see yet) stays set for whoever looks at it: the rest of the
        // round goes without it, so that the wait does not spin.
        once(nullptr);
    }
    return breakRequested();
}
