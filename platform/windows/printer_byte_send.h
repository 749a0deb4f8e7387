#pragma once

#include "platform/windows/printer_wait.h"

#include <chrono>
#include <cstdint>
#include <functional>

#include <windows.h>

// Every wait for a printer target is timed on this clock.
using PrinterClock = std::chrono::steady_clock;

// The milliseconds left until `deadline`, at most one round of a wait.
DWORD roundMillisecondsLeft(PrinterClock::time_point deadline) noexcept;

// The printer status for a Win32 error left by a failed write: no room left
// is out of paper, anything else an I/O error.
std::uint8_t printerStatusForWriteError(DWORD error) noexcept;

struct PrinterSendOutcome {
    std::uint8_t status = 0;  // the printer status of the byte
    DWORD error = 0;          // the Win32 error of a failed write, 0 when none
    bool broken = false;      // the wait for the target was ended by a break
};

// Sends one byte to a target opened for overlapped writes, at its end, with
// `event` (manual reset) for the write; without an event, to a target that
// takes every byte at once, with a plain write. A byte the target does not take at
// once is waited for up to `timeout`, a time-out after that; a break ends
// the wait at once, the byte not taken. `eachRound` runs in every round of
// the wait.
PrinterSendOutcome sendPrinterByte(HANDLE target, HANDLE event, std::uint8_t byte, std::chrono::milliseconds timeout,
                                   const PrinterWait& wait, const std::function<void()>& eachRound = {});
