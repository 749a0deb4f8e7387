#pragma once

#include "platform/printer_channel.h"

#include <memory>
#include <string>

// A file, a device or a FIFO as a printer target, as each system's side
// opens, locks and closes it. The rules of its use (when it is opened, how
// long a lock is waited for, what a fault means) are FilePrinterPort's.
class PrinterFile : public PrinterChannel {
public:
    // Opens the target at `path` (UTF-8) for appending, creating a missing
    // file with the usual permissions, without waiting for anything (a FIFO
    // without a reader fails instead of hanging). The file the program's
    // standard output or error already writes to is written through that
    // stream. 0, or the system's error.
    virtual int open(const std::string& path) noexcept = 0;
    virtual bool isOpen() const noexcept = 0;

    enum class Lock {
        taken,  // the target's exclusive lock is held until the close
        busy,   // another holds it: ask again later
        none,   // the target has no locks: it is used without one
    };
    // Tries once for the exclusive lock of the whole target.
    virtual Lock tryLock() noexcept = 0;
    // Whether the target passes its bytes on to a reader that must have
    // taken them all before the report counts as printed (a FIFO that is
    // not one of the program's own streams).
    virtual bool handsToAReader() noexcept = 0;
    // Lets the lock go and closes the target: 0, or the error that the
    // system reported for the close (where a network file system may tell
    // of a failed write only then).
    virtual int close() noexcept = 0;
};

std::unique_ptr<PrinterFile> makePrinterFile();
