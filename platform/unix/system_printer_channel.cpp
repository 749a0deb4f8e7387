/*
 * Sends bytes to a non-blocking descriptor and polls it together with the signals' wake
 * descriptor. A wait for room records its outcome in saidReady_, which stands until a write gets
 * bytes through; a wait on the reader records it in readerGone_. Closing clears both.
 */
#include "platform/unix/system_printer_channel.h"

#include <cerrno>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

bool pollWithWake(pollfd& watched, const PrinterWake* wake, std::chrono::milliseconds time) noexcept
{
    // poll passes over a negative descriptor: either may be absent.
    pollfd both[] = {watched, pollfd{wake != nullptr ? wake->descriptor : -1, POLLIN, 0}};
    // A timeout or a failed poll, such as EINTR, counts as no wake.
    const bool woken = ::poll(both, 2, static_cast<int>(time.count())) > 0 && both[1].revents != 0;
    watched.revents = both[0].revents;
    return woken;
}

bool waitForWake(const PrinterWake* wake, std::chrono::milliseconds time) noexcept
{
    pollfd nothing{-1, 0, 0};
    return pollWithWake(nothing, wake, time);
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
    if (S_ISCHR(target.st_mode) && ::isatty(fd) && ::ioctl(fd, TIOCOUTQ, &unread) == 0) {
        return unread;
    }
    // A regular file, for one, ends here: unknown, which is not the same as 0 bytes waiting.
    return std::nullopt;
}

WriteFault writeFaultOf(int error) noexcept
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return WriteFault::noRoom;
    case EPIPE:
        return WriteFault::readerGone;
    default:
        return WriteFault::other;
    }
}

PrinterWrite SystemChannel::write(std::span<const std::uint8_t> bytes) noexcept
{
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written > 0) {
        saidReady_ = false;
        return {static_cast<std::size_t>(written), 0};
    }
    // A full pipe or an interruption is no error: the empty result leaves the bytes with the
    // caller.
    if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        return {0, errno};
    }
    return {};
}

bool SystemChannel::waitForEvent(Awaited what, const PrinterWake* wake, std::chrono::milliseconds time) noexcept
{
    pollfd target{descriptor, static_cast<short>(what == Awaited::room ? POLLOUT : 0), 0};
    const bool woken = pollWithWake(target, wake, time);
    if (what == Awaited::room) {
        // POLLERR and POLLHUP count too, so a wait for room also ends on a broken target.
        saidReady_ = target.revents != 0;
    } else {
        // Set afresh by each such wait, so a timeout makes it false again.
        readerGone_ = (target.revents & (POLLERR | POLLHUP)) != 0;
    }
    return woken;
}

int SystemChannel::close() noexcept
{
    if (descriptor < 0) {
        return 0;
    }
    const int closed = ::close(descriptor);
    // Means something only if the close failed; success may leave an older errno.
    const int error = errno;
    descriptor = -1;
    saidReady_ = false;
    readerGone_ = false;
    // The descriptor is gone even after EINTR.
    return closed != 0 && error != EINTR ? error : 0;
}
