#pragma once

#include "console/break_flag.h"

#include <chrono>

#include <windows.h>

// The console's control events. Ctrl+Break requests the break: the flag, and
// an event that every wait of the program waits on besides what it waits for.
// Ctrl+C is no break (with the console's processed input off it is a key; if
// it still comes as an event, it is dropped). Closing the console, logging off
// and shutting down request the break too, and hold the process until the
// program has given the console back, for a bounded time.
class ConsoleBreak {
public:
    // The longest the close of the console waits for the program's end; the
    // system itself ends the process a little later.
    static constexpr std::chrono::milliseconds closeGrace{4000};

    explicit ConsoleBreak(BreakFlag& flag);
    ~ConsoleBreak();
    ConsoleBreak(const ConsoleBreak&) = delete;
    ConsoleBreak& operator=(const ConsoleBreak&) = delete;

    // Makes this the console's handler, until destroyed. One at a time.
    void install();

    // What the handler does with one control event; TRUE when it was taken.
    BOOL handle(DWORD controlType);
    // Requests the break, as the break key does.
    void request();
    // Signalled (and staying so) once the break is requested.
    HANDLE breakEvent() const { return breakEvent_; }
    // The console has been given back: a close that waits may let the
    // process go.
    void markConsoleGivenBack();

private:
    static BOOL WINAPI onControl(DWORD controlType);

    BreakFlag& flag_;
    HANDLE breakEvent_;
    HANDLE givenBackEvent_;
    bool installed_ = false;
};
