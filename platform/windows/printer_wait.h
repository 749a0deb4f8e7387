#pragma once

#include "platform/windows/printer_target.h"

#include <windows.h>

// A wait for the printer in rounds of at most `longestRound`, each on the
// target's handle and the break event together, so that a break is heard
// within one round whatever wakes the wait or not.
class PrinterWait {
public:
    static constexpr DWORD longestRoundMilliseconds = 50;

    // Listens to nothing: for a port used without a screen or a break.
    PrinterWait() = default;
    explicit PrinterWait(PrinterWaitHooks hooks);

    // Called before a wait begins.
    void aboutToWait() const noexcept;
    // One round: until `handle` (null for none) is signalled, the break event
    // is, or `milliseconds` (at most one round) have passed. True when a
    // break has been asked for.
    bool round(HANDLE handle, DWORD milliseconds) const noexcept;
    // One round with nothing to wait for but the break.
    bool pause(DWORD milliseconds) const noexcept { return round(nullptr, milliseconds); }
    bool breakRequested() const noexcept;

private:
    PrinterWaitHooks hooks_;
};
