#pragma once

#include "platform/printer_channel.h"
#include "platform/unix/printer_wake.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <poll.h>

// One poll of `watched` (a negative descriptor for none) together with the
// wake, at most `time`. True when the wake is readable; the wake is left
// readable for the keyboard, which looks at what the signal asked for (a
// resize). The events are in `watched`.
bool pollWithWake(pollfd& watched, const PrinterWake* wake, std::chrono::milliseconds time) noexcept;

// How many bytes sent to `fd` it has not taken yet, where the system tells:
// the unread bytes of a pipe or FIFO, the unsent output of a terminal.
std::optional<int> bytesWaitingIn(int fd) noexcept;

// A printer target's non-blocking descriptor as a channel: what the Unix
// file and command have in common.
class SystemChannel {
public:
    int descriptor = -1;

    PrinterWrite write(std::span<const std::uint8_t> bytes) noexcept;
    // A write on a descriptor is never left under way.
    PrinterWrite cancel() noexcept { return {}; }
    std::optional<int> unreadBytes() noexcept { return bytesWaitingIn(descriptor); }
    // Room: POLLOUT; the reader: no event asked for, which still wakes at
    // once when the reader has closed.
    bool waitForEvent(Awaited what, const PrinterWake* wake, std::chrono::milliseconds time) noexcept;
    bool saidReady() const noexcept { return saidReady_; }
    bool readerGone() const noexcept { return readerGone_; }
    // Closes the descriptor, if open: 0 or the error of the close.
    int close() noexcept;

private:
    bool saidReady_ = false;
    bool readerGone_ = false;
};
