/*
 * Sends bytes to a printer descriptor that may refuse them for a while, and tells a slow target
 * from a stuck one. The send loop writes what it can; on a refusal it arms a deadline, lets the
 * caller check its own state, and waits in short rounds that a break can end. The deadline moves
 * on when a write succeeds or when the target's queue is seen to shrink, so the time-out measures
 * standstill, not the whole send.
 */
#include "platform/unix/printer_byte_send.h"

#include "console/printer_port.h"

#include <algorithm>
#include <cerrno>
#include <sys/ioctl.h>
#include <sys/stat.h>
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

std::optional<int> bytesWaitingIn(int fd) noexcept
{
    struct stat target {};
    if (::fstat(fd, &target) != 0) {
        return std::nullopt;
    }
    int unread = 0;
    if (S_ISFIFO(target.st_mode) && ::ioctl(fd, FIONREAD, &unread) == 0) {
        return unread;
    }
    // For a terminal device the count is output not yet sent, which shrinks as the device drains
    // just as a FIFO's does when read.
    if (S_ISCHR(target.st_mode) && ::isatty(fd) && ::ioctl(fd, TIOCOUTQ, &unread) == 0) {
        return unread;
    }
    return std::nullopt;
}

TakingDeadline::TakingDeadline(int fd, std::chrono::milliseconds timeout) noexcept
    : fd_(fd), timeout_(timeout), deadline_(PrinterClock::now() + timeout), unread_(bytesWaitingIn(fd))
{
}

bool TakingDeadline::passed() noexcept
{
    const std::optional<int> unread = bytesWaitingIn(fd_);
    // Only a fall between two successive known counts is progress: 4096 then 3000 restarts the
    // time-out, while 3000 then 3000 lets it run on.
    if (unread && unread_ && *unread < *unread_) {
        deadline_ = PrinterClock::now() + timeout_;
    }
    unread_ = unread;
    return PrinterClock::now() >= deadline_;
}

int TakingDeadline::millisecondsLeft() const noexcept
{
    // Rounded up, so that 0.4 ms left waits 1 ms instead of spinning on zero waits.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - PrinterClock::now()).count();
    return left <= 0 ? 0 : left > PrinterWait::longestRoundMilliseconds ? PrinterWait::longestRoundMilliseconds
                                                                         : static_cast<int>(left);
}

PrinterSendOutcome sendPrinterBytes(int fd, std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout,
                                    const PrinterWait& wait, const std::function<std::uint8_t()>& eachRound)
{
    PrinterSendOutcome outcome;
    std::optional<TakingDeadline> deadline;
    bool saidReady = false;
    while (outcome.taken < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + outcome.taken, bytes.size() - outcome.taken);
        if (written > 0) {
            // Every byte taken starts the time-out again.
            outcome.taken += static_cast<std::size_t>(written);
            deadline.reset();
            saidReady = false;
            continue;
        }
        // A write of zero bytes counts as a refusal too, and goes on to the wait below.
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            outcome.error = errno;
            outcome.status = printerStatusForWriteError(outcome.error);
            return outcome;
        }
        // Not taken: wait while the target takes bytes, give up once it
        // takes none for the time-out.
        if (!deadline) {
            // The first refusal only arms the deadline, so even a zero time-out gets a second
            // write.
            deadline.emplace(fd, timeout);
            wait.aboutToWait();
        } else if (deadline->passed()) {
            outcome.status = printer_status::timeOut;
            return outcome;
        }
        if (eachRound) {
            if (const std::uint8_t status = eachRound(); status != 0) {
                outcome.status = status;
                return outcome;
            }
        }
        if (saidReady && wait.pause(std::min(retryStepMilliseconds, deadline->millisecondsLeft()))) {
            outcome.status = printer_status::timeOut;
            outcome.broken = true;
            return outcome;
        }
        // A break also reports timeOut; `broken` tells the two apart.
        pollfd target{fd, POLLOUT, 0};
        if (wait.round({&target, 1}, deadline->millisecondsLeft())) {
            outcome.status = printer_status::timeOut;
            outcome.broken = true;
            return outcome;
        }
        // Error and hang-up events count as ready too, so the next write brings out the real
        // error.
        saidReady = target.revents != 0;
    }
    return outcome;
}
