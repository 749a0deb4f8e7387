#pragma once

#include "platform/wait_listener.h"

#include <chrono>

// The system's wake: what wakes a wait when the program is told something
// (a signal's descriptor on Unix, the break event on Windows). Each side
// defines it in its printer_wake.h.
struct PrinterWake;

// What a wait for a printer target waits for on the target.
enum class Awaited {
    room,        // it takes bytes again
    readerGone,  // its reader has closed its end
    commandEnd,  // the command has ended, or has written to its standard error
};

// Something of a printer target that a wait can watch.
class PrinterWaitable {
public:
    virtual ~PrinterWaitable() = default;
    // Waits at most `time` until the target has the event `what`, or until
    // `wake` (null: none) is set. True when the wake ended the wait; the
    // wake is left set. What the target said is kept for its own questions
    // (PrinterChannel::saidReady, readerGone).
    virtual bool waitForEvent(Awaited what, const PrinterWake* wake, std::chrono::milliseconds time) noexcept = 0;
};

// Waits at most `time` until `wake` (null: none) is set; true when it was.
bool waitForWake(const PrinterWake* wake, std::chrono::milliseconds time) noexcept;

// What every wait for the printer listens to besides the printer: the
// system's wake, the user break and the screen, which shows its current
// picture before the program waits. A wait goes in rounds of at most
// `longestRound`, so that a break is heard within one round whatever wakes
// the wait or not.
class PrinterWait {
public:
    static constexpr std::chrono::milliseconds longestRound{50};

    // Listens to nothing: for a port used without a screen or a break.
    PrinterWait() = default;
    // Either may be null. Both must outlive the wait and its copies.
    PrinterWait(WaitListener* listener, const PrinterWake* wake) : listener_(listener), wake_(wake) {}

    // Called before a wait begins.
    void aboutToWait() const noexcept;
    // One round: until `target` (null: nothing) has the event `what`, the
    // wake is set, or `time` (at most one round) has passed. True when a
    // break has been asked for.
    bool round(PrinterWaitable* target, Awaited what, std::chrono::milliseconds time) const noexcept;
    // One round with nothing to watch but the wake.
    bool pause(std::chrono::milliseconds time) const noexcept { return round(nullptr, Awaited::room, time); }
    bool breakRequested() const noexcept;

private:
    WaitListener* listener_ = nullptr;
    const PrinterWake* wake_ = nullptr;
};
