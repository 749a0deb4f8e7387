#include "platform/unix/file_printer_port.h"

#include "platform/unix/printer_byte_send.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// How often the end of a report looks whether a FIFO's reader has taken
// what was sent.
constexpr int watchStepMilliseconds = 5;

// The standard stream that writes to the regular file at `path`, if any: its
// descriptor, else -1.
int streamWritingTo(const std::string& path) noexcept
{
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0 || !S_ISREG(target.st_mode)) {
        return -1;
    }
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat open {};
        if (::fstat(stream, &open) == 0 && S_ISREG(open.st_mode) && open.st_dev == target.st_dev &&
            open.st_ino == target.st_ino) {
            return stream;
        }
    }
    return -1;
}

bool isFifo(int fd) noexcept
{
    struct stat target {};
    return ::fstat(fd, &target) == 0 && S_ISFIFO(target.st_mode);
}

}  // namespace

FilePrinterPort::FilePrinterPort(std::string path, std::chrono::milliseconds timeout, PrinterWait wait,
                                 PrinterNotes& notes)
    : path_(std::move(path)), timeout_(timeout), wait_(std::move(wait)), notes_(notes)
{
}

FilePrinterPort::~FilePrinterPort() { closeFile(); }

std::uint8_t FilePrinterPort::sendByte(std::uint8_t byte) noexcept
{
    return sendBytes({&byte, 1}).status;
}

PrinterBytesSent FilePrinterPort::sendBytes(std::span<const std::uint8_t> bytes) noexcept
{
    if (fd_ < 0) {
        if (const std::uint8_t status = open(); status != 0) {
            return {0, status};
        }
    }
    const PrinterSendOutcome sent = sendPrinterBytes(fd_, bytes, timeout_, wait_);
    if (sent.status != 0 && !sent.broken) {
        notes_.trouble = sent.error != 0 ? PrinterNotes::Trouble::writeFailed : PrinterNotes::Trouble::nothingTaken;
        notes_.error = sent.error;
    }
    return {sent.taken, sent.status};
}

std::uint8_t FilePrinterPort::endReport() noexcept
{
    if (fd_ < 0) {
        return 0;
    }
    if (const std::uint8_t unread = waitUntilAllRead(); unread != 0) {
        closeFile();
        return unread;
    }
    if (sharedWithStream_) {
        ::flock(fd_, LOCK_UN);  // the stream's descriptor keeps the file open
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
    // A regular file never makes a write wait: the stream's descriptor is
    // used as it is.
    const int stream = streamWritingTo(path_);
    sharedWithStream_ = stream >= 0;
    do {
        fd_ = sharedWithStream_
                  ? ::fcntl(stream, F_DUPFD_CLOEXEC, STDERR_FILENO + 1)
                  : ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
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

// A FIFO's reader is waited for until it has taken every byte: a time-out
// when it takes none for the time-out, an I/O error when it goes with bytes
// untaken. A break ends the wait, a time-out that is not reported. A stream
// of the program's own is left to its own writes.
std::uint8_t FilePrinterPort::waitUntilAllRead() noexcept
{
    if (!isFifo(fd_)) {
        return 0;
    }
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat open {};
        struct stat target {};
        if (::fstat(stream, &open) == 0 && ::fstat(fd_, &target) == 0 && open.st_dev == target.st_dev &&
            open.st_ino == target.st_ino) {
            return 0;
        }
    }
    TakingDeadline deadline(fd_, timeout_);
    bool waiting = false;
    bool readerGone = false;
    for (;;) {
        const std::optional<int> unread = bytesWaitingIn(fd_);
        if (!unread || *unread == 0) {
            return 0;
        }
        if (readerGone) {
            notes_.trouble = PrinterNotes::Trouble::readerLeft;
            notes_.untaken = *unread;
            return printer_status::ioError;
        }
        if (deadline.passed()) {
            notes_.trouble = PrinterNotes::Trouble::nothingTaken;
            return printer_status::timeOut;
        }
        if (!waiting) {
            waiting = true;
            wait_.aboutToWait();
        }
        // Asking for no event still wakes at once when the reader has closed.
        pollfd watched{fd_, 0, 0};
        if (wait_.round({&watched, 1}, std::min(watchStepMilliseconds, deadline.millisecondsLeft()))) {
            return printer_status::timeOut;
        }
        readerGone = (watched.revents & (POLLERR | POLLHUP)) != 0;
    }
}

void FilePrinterPort::closeFile() noexcept
{
    if (fd_ >= 0) {
        if (sharedWithStream_) {
            ::flock(fd_, LOCK_UN);
        }
        ::close(fd_);
        fd_ = -1;
    }
}
