#include "platform/unix/printer_wait.h"

#include <algorithm>
#include <utility>

PrinterWait::PrinterWait(int wakeFd, std::function<bool()> breakRequested, std::function<void()> showPicture)
    : wakeFd_(wakeFd), breakRequested_(std::move(breakRequested)), showPicture_(std::move(showPicture))
{
}

void PrinterWait::aboutToWait() const noexcept
{
    // A picture that cannot be drawn now is drawn at the next wait for a key.
    try {
        if (showPicture_) {
            showPicture_();
        }
    } catch (...) {
    }
}

bool PrinterWait::breakRequested() const noexcept
{
    try {
        return breakRequested_ && breakRequested_();
    } catch (...) {
        return false;
    }
}

bool PrinterWait::round(std::span<pollfd> watched, int milliseconds) const noexcept
{
    if (breakRequested()) {
        return true;
    }
    constexpr std::size_t mostWatched = 4;
    pollfd all[mostWatched + 1];
    const std::size_t count = std::min(watched.size(), mostWatched);
    std::copy_n(watched.begin(), count, all);
    // The wake only cuts the round short: it is left readable for the
    // keyboard, which looks at what the signal asked for (a resize).
    all[count] = pollfd{wakeFd_, POLLIN, 0};
    const nfds_t polled = static_cast<nfds_t>(count + (wakeFd_ >= 0 ? 1 : 0));
    const int wait = std::clamp(milliseconds, 0, longestRoundMilliseconds);
    const bool woken = ::poll(all, polled, wait) > 0 && wakeFd_ >= 0 && all[count].revents != 0;
    std::copy_n(all, count, watched.begin());
    if (woken && !breakRequested()) {
        // A wake that is not the break (a resize) stays readable; without it
        // the rest of the round is slept, so that the wait does not spin.
        pollfd only[mostWatched];
        std::copy_n(watched.begin(), count, only);
        ::poll(only, static_cast<nfds_t>(count), wait);
        std::copy_n(only, count, watched.begin());
    }
    return breakRequested();
}

bool PrinterWait::pause(int milliseconds) const noexcept { return round({}, milliseconds); }
