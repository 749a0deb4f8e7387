#pragma once

#include "platform/printer_channel.h"
#include "platform/windows/printer_wake.h"

#include <chrono>
#include <cstdint>
#include <optional>

#include <windows.h>

// One wait on `target` (null: none) together with the wake's break event,
// at most `time`. True when the break event ended it; it stays set.
bool waitWithWake(HANDLE target, const PrinterWake* wake, std::chrono::milliseconds time) noexcept;

// A printer target's handle as a channel: what the Windows file and command
// have in common. With an event, a target whose writes may have to be
// waited for: one byte per overlapped write, at the end of a file; without,
// a disk file that takes every byte at once, with plain writes.
class SystemChannel {
public:
    SystemChannel() = default;
    SystemChannel(const SystemChannel&) = delete;
    SystemChannel& operator=(const SystemChannel&) = delete;

    HANDLE handle = INVALID_HANDLE_VALUE;
    HANDLE event = nullptr;  // manual reset, for the overlapped writes
    // The target takes a byte only as its reader reads it (a pipe that
    // holds no byte): nothing sent is ever left unread.
    bool holdsNoBytes = false;

    PrinterWrite write(std::span<const std::uint8_t> bytes) noexcept;
    PrinterWrite cancel() noexcept;
    std::optional<int> unreadBytes() noexcept { return holdsNoBytes ? std::optional(0) : std::nullopt; }
    bool waitForEvent(Awaited what, const PrinterWake* wake, std::chrono::milliseconds time) noexcept;
    // Cancels a write under way and closes the handle: 0, or the error of
    // the close.
    int close() noexcept;

private:
    OVERLAPPED write_{};
    std::uint8_t byte_ = 0;  // the byte of the write under way
    bool pending_ = false;
};
