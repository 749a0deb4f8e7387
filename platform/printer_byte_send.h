#pragma once

#include "platform/printer_channel.h"
#include "platform/printer_wait.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

// Every wait for a printer target is timed on this clock.
using PrinterClock = std::chrono::steady_clock;

// The time-out of a target that may be slow: it passes only when the target
// has taken no byte for the whole time-out. Where the target's unread bytes
// can be seen, every byte it takes starts the time-out again.
class PrinterDeadline {
public:
    // `target` null: a time-out that nothing renews.
    PrinterDeadline(std::chrono::milliseconds timeout, PrinterChannel* target) noexcept;
    // Looks at the target's progress; true once the time-out has passed
    // without any.
    bool passed() noexcept;
    // The time left, at most one round of a wait.
    std::chrono::milliseconds left() const noexcept;

private:
    PrinterChannel* target_;
    std::chrono::milliseconds timeout_;
    PrinterClock::time_point deadline_;
    std::optional<int> unread_;
};

struct PrinterSendOutcome {
    std::size_t taken = 0;    // the bytes taken before the one not taken
    std::uint8_t status = 0;  // the printer status of the byte not taken, 0 when all were
    int error = 0;            // the system's error of a refused write, 0 when none
    bool broken = false;      // the wait for the target was ended by a break
};

// Sends bytes to a target, as many in each write as it takes. Bytes not
// taken are waited for while the target keeps taking bytes, a time-out once
// it has taken none for `timeout`, as if each byte went by itself; a break
// ends the wait at once, the bytes not taken. `eachRound` runs in every
// round of the wait and may end it as by a fault of its own status (an I/O
// error, say) by returning that status.
PrinterSendOutcome sendPrinterBytes(PrinterChannel& target, std::span<const std::uint8_t> bytes,
                                    std::chrono::milliseconds timeout, const PrinterWait& wait,
                                    const std::function<std::uint8_t()>& eachRound = {});

struct ReaderWaitOutcome {
    enum class End {
        allRead,     // nothing left unread, or the system cannot tell
        readerGone,  // the reader went with `unread` bytes not taken
        timedOut,    // the reader took no byte for the time-out
        broken,      // a break ended the wait
        byRound,     // `eachRound` ended it with `status`
    };
    End end = End::allRead;
    int unread = 0;
    std::uint8_t status = 0;
};

// The wait at a report's end until the target's reader has taken every byte
// sent, looked at every few milliseconds, under the same time-out as the
// bytes; `eachRound` as for sendPrinterBytes.
ReaderWaitOutcome waitForPrinterReader(PrinterChannel& target, std::chrono::milliseconds timeout,
                                       const PrinterWait& wait,
                                       const std::function<std::uint8_t()>& eachRound = {});
