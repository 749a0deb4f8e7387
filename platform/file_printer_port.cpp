#include "platform/file_printer_port.h"

#include "platform/printer_byte_send.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

FilePrinterPort::FilePrinterPort(std::string path, std::chrono::milliseconds timeout, PrinterWait wait,
                                 PrinterNotes& notes)
    : path_(std::move(path)), timeout_(timeout), wait_(std::move(wait)), notes_(notes)
{
}

FilePrinterPort::~FilePrinterPort() { closeFile(); }

std::uint8_t FilePrinterPort::sendByte(std::uint8_t byte) noexcept
{
    if (fd_ < 0) {
        if (const std::uint8_t status = open(); status != 0) {
            return status;
        }
    }
    const PrinterSendOutcome sent = sendPrinterByte(fd_, byte, timeout_, wait_);
    if (sent.status != 0 && !sent.broken) {
        notes_.trouble = sent.error != 0 ? PrinterNotes::Trouble::writeFailed : PrinterNotes::Trouble::nothingTaken;
        notes_.error = sent.error;
    }
    return sent.status;
}

std::uint8_t FilePrinterPort::endReport() noexcept
{
    if (fd_ < 0) {
        return 0;
    }
    const int closed = ::close(fd_);
    const int error = errno;
    fd_ = -1;
    // A network file system may report a failed write only at the close; the
    // descriptor is gone even after EINTR.
    if (closed != 0 && error != EINTR) {
        notes_.trouble = PrinterNotes::Trouble::writeFailed;
        notes_.error = error;
        return printerStatusForWriteError(error);
    }
    ++notes_.reportsPrinted;
    return 0;
}

// Non-blocking, so that a FIFO without a reader fails (ENXIO) instead of
// hanging, and a busy device is waited for with the time-out. A target that
// cannot be opened is tried again at the next byte.
std::uint8_t FilePrinterPort::open() noexcept
{
    do {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        notes_.trouble = PrinterNotes::Trouble::cannotOpen;
        notes_.error = errno;
        return printer_status::timeOut;
    }
    const std::uint8_t locked = lock();
    if (locked != 0) {
        closeFile();
    }
    return locked;
}

// The lock of another run is waited for like a printer that is busy. Where
// the file system has no locks, the report goes out without one.
std::uint8_t FilePrinterPort::lock() noexcept
{
    TakingDeadline deadline(-1, timeout_);
    bool waiting = false;
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            return 0;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return 0;
        }
        if (!waiting) {
            waiting = true;
            wait_.aboutToWait();
        } else if (deadline.passed()) {
            notes_.trouble = PrinterNotes::Trouble::stillLocked;
            return printer_status::timeOut;
        }
        if (wait_.pause(deadline.millisecondsLeft())) {
            return printer_status::timeOut;
        }
    }
}

void FilePrinterPort::closeFile() noexcept
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}
