#include "platform/printer_byte_send.h"

#include "console/printer_port.h"

#include <cerrno>
#include <climits>
#include <poll.h>
#include <unistd.h>

namespace {

// A device whose driver cannot be polled says it is ready at once; the wait
// between two refused writes keeps it from spinning.
constexpr int retryStepMilliseconds = 10;

}  // namespace

std::uint8_t printerStatusForWriteError(int error) noexcept
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return printer_status::outOfPaper;
    default:
        return printer_status::ioError;
    }
}

int pollMillisecondsUntil(PrinterClock::time_point deadline, int cap) noexcept
{
    const auto left = deadline - PrinterClock::now();
    if (left <= PrinterClock::duration::zero()) {
        return 0;
    }
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return milliseconds < cap ? static_cast<int>(milliseconds) : cap;
}

void pauseUntilAtMost(PrinterClock::time_point deadline, int step) noexcept
{
    const int wait = pollMillisecondsUntil(deadline, step);
    if (wait > 0) {
        ::poll(nullptr, 0, wait);
    }
}

std::uint8_t sendPrinterByte(int fd, std::uint8_t byte, PrinterClock::time_point deadline) noexcept
{
    bool saidReady = false;
    for (;;) {
        const ssize_t written = ::write(fd, &byte, 1);
        if (written == 1) {
            return 0;
        }
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return printerStatusForWriteError(errno);
        }
        // Not taken: wait until the target can take it, or give up at the deadline.
        if (PrinterClock::now() >= deadline) {
            return printer_status::timeOut;
        }
        if (saidReady) {
            pauseUntilAtMost(deadline, retryStepMilliseconds);
        }
        pollfd target{fd, POLLOUT, 0};
        const int ready = ::poll(&target, 1, pollMillisecondsUntil(deadline, INT_MAX));
        if (ready < 0 && errno != EINTR) {
            return printer_status::ioError;
        }
        saidReady = ready > 0;
    }
}
