// The printer file on Unix: a file, a device or a FIFO, through a
// non-blocking descriptor and flock.

#include "platform/printer_file.h"

#include "platform/unix/system_printer_channel.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

// Whether `fd` is one the program's standard output or error write to.
bool isOwnStream(int fd) noexcept
{
    struct stat target {};
    if (::fstat(fd, &target) != 0) {
        return false;
    }
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat open {};
        if (::fstat(stream, &open) == 0 && open.st_dev == target.st_dev && open.st_ino == target.st_ino) {
            return true;
        }
    }
    return false;
}

class SystemPrinterFile final : public PrinterFile {
public:
    ~SystemPrinterFile() override { close(); }

    // Non-blocking, so that a FIFO without a reader fails (ENXIO) instead of
    // hanging, and a busy device is waited for with the time-out. A regular
    // file never makes a write wait: the stream's descriptor is used as it is.
    int open(const std::string& path) noexcept override
    {
        const int stream = streamWritingTo(path);
        sharedWithStream_ = stream >= 0;
        int fd = -1;
        do {
            fd = sharedWithStream_
                     ? ::fcntl(stream, F_DUPFD_CLOEXEC, STDERR_FILENO + 1)
                     : ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            return errno != 0 ? errno : EIO;
        }
        channel_.descriptor = fd;
        return 0;
    }

    bool isOpen() const noexcept override { return channel_.descriptor >= 0; }

    // Where the file system has no locks, the report goes out without one.
    Lock tryLock() noexcept override
    {
        if (::flock(channel_.descriptor, LOCK_EX | LOCK_NB) == 0) {
            return Lock::taken;
        }
        return errno == EWOULDBLOCK || errno == EINTR ? Lock::busy : Lock::none;
    }

    // A stream of the program's own is left to its own writes.
    bool handsToAReader() noexcept override
    {
        struct stat target {};
        return ::fstat(channel_.descriptor, &target) == 0 && S_ISFIFO(target.st_mode) &&
               !isOwnStream(channel_.descriptor);
    }

    int close() noexcept override
    {
        if (channel_.descriptor >= 0 && sharedWithStream_) {
            ::flock(channel_.descriptor, LOCK_UN);  // the stream's descriptor keeps the file open
        }
        return channel_.close();
    }

    PrinterWrite write(std::span<const std::uint8_t> bytes) noexcept override { return channel_.write(bytes); }
    PrinterWrite cancel() noexcept override { return channel_.cancel(); }
    std::optional<int> unreadBytes() noexcept override { return channel_.unreadBytes(); }
    bool saidReady() const noexcept override { return channel_.saidReady(); }
    bool readerGone() const noexcept override { return channel_.readerGone(); }
    bool waitForEvent(Awaited what, const PrinterWake* wake, std::chrono::milliseconds time) noexcept override
    {
        return channel_.waitForEvent(what, wake, time);
    }

private:
    SystemChannel channel_;
    bool sharedWithStream_ = false;  // the descriptor is a copy of standard output's or error's
};

}  // namespace

std::unique_ptr<PrinterFile> makePrinterFile() { return std::make_unique<SystemPrinterFile>(); }
