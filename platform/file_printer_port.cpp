#include "platform/file_printer_port.h"

#include "platform/printer_byte_send.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

FilePrinterPort::FilePrinterPort(std::string path, std::chrono::milliseconds timeout)
    : path_(std::move(path)), timeout_(timeout)
{
}

FilePrinterPort::~FilePrinterPort()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::uint8_t FilePrinterPort::sendByte(std::uint8_t byte) noexcept
{
    if (fd_ < 0) {
        // Non-blocking, so that a FIFO without a reader fails (ENXIO) instead
        // of hanging, and a busy device is waited for with the time-out. A
        // target that cannot be opened is tried again at the next byte.
        do {
            fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                         0666);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0) {
            return printer_status::timeOut;
        }
    }
    return sendPrinterByte(fd_, byte, PrinterClock::now() + timeout_);
}

std::uint8_t FilePrinterPort::endReport() noexcept
{
    if (fd_ < 0) {
        return 0;
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    // A network file system may report a failed write only at the close; the
    // descriptor is gone even after EINTR.
    if (closed != 0 && errno != EINTR) {
        return printerStatusForWriteError(errno);
    }
    return 0;
}
