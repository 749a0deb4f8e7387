#pragma once

#include <functional>
#include <poll.h>
#include <span>

// What every wait for the printer listens to besides the printer: the
// signals' wake descriptor, the user break and the screen, which shows its
// current picture before the program waits for anything but a key. A wait
// goes in rounds of at most `longestRound`, so that a break is heard within
// one round whatever wakes the wait or not.
class PrinterWait {
public:
    static constexpr int longestRoundMilliseconds = 50;

    // Listens to nothing: for a port used without a screen or a break.
    PrinterWait() = default;
    // `wakeFd` becomes readable when a signal came (-1 for none); the break
    // is asked of `breakRequested` every round and must stay set in the
    // program's break flag once it says yes; `showPicture` draws the screen.
    PrinterWait(int wakeFd, std::function<bool()> breakRequested, std::function<void()> showPicture);

    // Called before a wait begins.
    void aboutToWait() const noexcept;
    // One round: until one of `watched` has an event, a signal's wake, or
    // `milliseconds` (at most one round) have passed. True when a break has
    // been asked for; the events are in `watched`.
    bool round(std::span<pollfd> watched, int milliseconds) const noexcept;
    // One round with nothing to watch but the wake.
    bool pause(int milliseconds) const noexcept;
    bool breakRequested() const noexcept;

private:
    int wakeFd_ = -1;
    std::function<bool()> breakRequested_;
    std::function<void()> showPicture_;
};
