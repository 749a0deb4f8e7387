#pragma once

#include "platform/printer_wait.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// How one write to a printer target went.
struct PrinterWrite {
    std::size_t taken = 0;  // bytes the target took
    int error = 0;          // the system's error when it refused them, 0 when none
};

// The way bytes reach a printer target (a file, a device, a FIFO, a
// command's standard input), as each system's side meets it. Its methods
// never wait longer than a moment, and never throw.
class PrinterChannel : public PrinterWaitable {
public:
    // Hands the target the first of `bytes` (not empty), as many as it takes
    // now. Gives the count taken, at least one; or the system's error when
    // the target refuses them; or neither when it takes none now (the
    // caller waits a round and asks again). A write that the system keeps
    // under way is finished by a later call, or by `cancel`.
    virtual PrinterWrite write(std::span<const std::uint8_t> bytes) noexcept = 0;
    // Gives up a write left under way; how it ended: taken, refused, or not
    // taken (nothing at all when none was under way).
    virtual PrinterWrite cancel() noexcept = 0;
    // How many bytes the target has been sent and not taken yet, where the
    // system tells (the unread bytes of a pipe or FIFO, the unsent output of
    // a terminal); nothing elsewhere.
    virtual std::optional<int> unreadBytes() noexcept = 0;
    // After a wait for room: the system said the target would take bytes.
    // False again once a write has taken some.
    virtual bool saidReady() const noexcept = 0;
    // After a wait for the reader: its reader has closed its end.
    virtual bool readerGone() const noexcept = 0;
};

// What a refusal means for the printer, by the system's error.
enum class WriteFault {
    noRoom,      // a full disk, a quota, a file size limit
    readerGone,  // the reading end of a pipe was closed
    other,
};
WriteFault writeFaultOf(int error) noexcept;

// The printer status for a refused write: no room left is out of paper,
// anything else an I/O error.
std::uint8_t printerStatusForWriteError(int error) noexcept;
