#include "platform/printer_byte_send.h"

#include "console/printer_port.h"

#include <algorithm>

namespace {

// A device whose driver cannot be waited for says it is ready at once; the
// wait between two refused writes keeps it from spinning.
constexpr std::chrono::milliseconds retryStep{10};
// How often the wait at a report's end looks at what the reader has taken.
constexpr std::chrono::milliseconds readerWatchStep{5};

}  // namespace

std::uint8_t printerStatusForWriteError(int error) noexcept
{
    return writeFaultOf(error) == WriteFault::noRoom ? printer_status::outOfPaper : printer_status::ioError;
}

PrinterDeadline::PrinterDeadline(std::chrono::milliseconds timeout, PrinterChannel* target) noexcept
    : target_(target), timeout_(timeout), deadline_(PrinterClock::now() + timeout),
      unread_(target != nullptr ? target->unreadBytes() : std::nullopt)
{
}

bool PrinterDeadline::passed() noexcept
{
    if (target_ != nullptr) {
        const std::optional<int> unread = target_->unreadBytes();
        if (unread && unread_ && *unread < *unread_) {
            deadline_ = PrinterClock::now() + timeout_;
        }
        unread_ = unread;
    }
    return PrinterClock::now() >= deadline_;
}

std::chrono::milliseconds PrinterDeadline::left() const noexcept
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - PrinterClock::now());
    return std::clamp(left, std::chrono::milliseconds::zero(), PrinterWait::longestRound);
}

PrinterSendOutcome sendPrinterBytes(PrinterChannel& target, std::span<const std::uint8_t> bytes,
                                    std::chrono::milliseconds timeout, const PrinterWait& wait,
                                    const std::function<std::uint8_t()>& eachRound)
{
    PrinterSendOutcome outcome;
    std::optional<PrinterDeadline> deadline;
    const auto refused = [&outcome](int error) {
        outcome.error = error;
        outcome.status = printerStatusForWriteError(error);
        return outcome;
    };
    // The wait given up: a write the system kept under way may have been
    // taken by then.
    const auto givenUp = [&](bool broken) -> std::optional<PrinterSendOutcome> {
        const PrinterWrite last = target.cancel();
        outcome.taken += last.taken;
        if (broken) {
            outcome.status = printer_status::timeOut;
            outcome.broken = true;
            return outcome;
        }
        if (last.taken > 0) {
            return std::nullopt;  // taken at the last moment: the next byte goes on
        }
        if (last.error != 0) {
            return refused(last.error);
        }
        outcome.status = printer_status::timeOut;
        return outcome;
    };
    while (outcome.taken < bytes.size()) {
        const PrinterWrite written = target.write(bytes.subspan(outcome.taken));
        if (written.taken > 0) {
            // Every byte taken starts the time-out again.
            outcome.taken += written.taken;
            deadline.reset();
            continue;
        }
        if (written.error != 0) {
            return refused(written.error);
        }
        // Not taken: wait while the target takes bytes, give up once it
        // takes none for the time-out.
        if (!deadline) {
            deadline.emplace(timeout, &target);
            wait.aboutToWait();
        } else if (deadline->passed()) {
            if (const std::optional<PrinterSendOutcome> ended = givenUp(false)) {
                return *ended;
            }
            deadline.reset();
            continue;
        }
        if (eachRound) {
            if (const std::uint8_t status = eachRound(); status != 0) {
                outcome.status = status;
                return outcome;
            }
        }
        if ((target.saidReady() && wait.pause(std::min(retryStep, deadline->left()))) ||
            wait.round(&target, Awaited::room, deadline->left())) {
            return *givenUp(true);
        }
    }
    return outcome;
}

ReaderWaitOutcome waitForPrinterReader(PrinterChannel& target, std::chrono::milliseconds timeout,
                                       const PrinterWait& wait, const std::function<std::uint8_t()>& eachRound)
{
    using End = ReaderWaitOutcome::End;
    PrinterDeadline deadline(timeout, &target);
    bool waiting = false;
    bool readerGone = false;
    for (;;) {
        const std::optional<int> unread = target.unreadBytes();
        if (!unread || *unread == 0) {
            return {End::allRead};
        }
        if (readerGone) {
            return {End::readerGone, *unread};
        }
        if (deadline.passed()) {
            return {End::timedOut};
        }
        if (!waiting) {
            waiting = true;
            wait.aboutToWait();
        }
        if (eachRound) {
            if (const std::uint8_t status = eachRound(); status != 0) {
                return {End::byRound, 0, status};
            }
        }
        if (wait.round(&target, Awaited::readerGone, std::min(readerWatchStep, deadline.left()))) {
            return {End::broken};
        }
        readerGone = target.readerGone();
    }
}
