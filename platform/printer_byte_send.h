#pragma once

#include <chrono>
#include <cstdint>

// Every wait for a printer target is bounded by a deadline on this clock.
using PrinterClock = std::chrono::steady_clock;

// The printer status for an errno value left by a failed write: no room left
// is out of paper, anything else an I/O error.
std::uint8_t printerStatusForWriteError(int error) noexcept;

// Sends one byte to a non-blocking descriptor with a single write, waiting
// until the deadline for the target to take it; its printer status.
std::uint8_t sendPrinterByte(int fd, std::uint8_t byte, PrinterClock::time_point deadline) noexcept;

// The time left until the deadline as a poll time-out: rounded up, 0 once it
// has passed, at most `cap` milliseconds.
int pollMillisecondsUntil(PrinterClock::time_point deadline, int cap) noexcept;

// Sleeps for `step` milliseconds, but not past the deadline.
void pauseUntilAtMost(PrinterClock::time_point deadline, int step) noexcept;
