#include "platform/command_printer_port.h"

#include "platform/printer_byte_send.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

using namespace std::chrono_literals;

// How often the end of a report looks whether the command has exited, and
// takes in what it wrote to its standard error.
constexpr std::chrono::milliseconds watchStep{5};

// How long a command whose report was cut short (a break, a fault of the
// program) may take to finish on the end of its input before it is ended;
// one that has stopped taking bytes gets only the last moment.
constexpr auto unfinishedGrace = 750ms;
constexpr auto stalledGrace = 0ms;
// Between the polite end and the certain one.
constexpr auto terminateGrace = 150ms;

}  // namespace

CommandPrinterPort::CommandPrinterPort(std::string command, std::chrono::milliseconds timeout, PrinterWait wait,
                                       PrinterNotes& notes)
    : commandLine_(std::move(command)), timeout_(timeout), wait_(wait), notes_(notes),
      command_(makePrinterCommand())
{
}

CommandPrinterPort::~CommandPrinterPort()
{
    if (command_->running() && allTaken_) {
        // The break came while the command finished a report it holds whole:
        // it goes on by itself.
        leaveRunning();
        notes_.leftRunning = true;
        return;
    }
    if (command_->running()) {
        // A report cut short by a fault: the command gets the end of its
        // input and a moment to finish, then its group is ended.
        stopCommand(timedOut_ ? stalledGrace : unfinishedGrace);
    }
    command_->closeInput();
    command_->closeWords();
}

void CommandPrinterPort::endRun(bool byBreak) noexcept
{
    if (!command_->running() || allTaken_ || faulted_ || !byBreak) {
        return;
    }
    // A break while the report's end was waited for, the command having read
    // it all by then: it holds the report whole and goes on by itself.
    if (const std::optional<int> unread = reportSent_ ? command_->unreadBytes() : std::nullopt;
        unread && *unread == 0) {
        allTaken_ = true;
        return;
    }
    // The break stops the report, not what was sent: the command gets the
    // end of its input at once and finishes on what it has, by itself.
    notes_.cutByBreak = true;
    notes_.bytesGiven = bytesGiven_;
    notes_.commandPid = command_->processId();
    leaveRunning();
}

// The command goes on without the program, which no longer waits for it.
void CommandPrinterPort::leaveRunning() noexcept
{
    command_->closeInput();
    command_->collectWords(notes_);
    command_->closeWords();
    command_->leave();
}

std::uint8_t CommandPrinterPort::sendByte(std::uint8_t byte) noexcept { return sendBytes({&byte, 1}).status; }

PrinterBytesSent CommandPrinterPort::sendBytes(std::span<const std::uint8_t> bytes) noexcept
{
    if (!command_->running() && !start()) {
        return {0, printer_status::timeOut};
    }
    const PrinterSendOutcome sent =
        sendPrinterBytes(*command_, bytes, timeout_, wait_, [this] { return watchCommand(); });
    bytesGiven_ += static_cast<long long>(sent.taken);
    if (notes_.trouble == PrinterNotes::Trouble::wantedTerminal) {
        return {sent.taken, sent.status};
    }
    if (sent.status != 0 && !sent.broken) {
        faulted_ = true;
        if (sent.error != 0 && writeFaultOf(sent.error) == WriteFault::readerGone) {
            notes_.trouble = PrinterNotes::Trouble::stoppedReading;
        } else if (sent.error != 0) {
            notes_.trouble = PrinterNotes::Trouble::writeFailed;
            notes_.error = sent.error;
        } else {
            notes_.trouble = PrinterNotes::Trouble::nothingTaken;
            timedOut_ = true;
        }
    }
    return {sent.taken, sent.status};
}

// Every round of a wait: what the command wrote is taken in, and a command
// that would wait for ever for the terminal is ended at once, an I/O error.
std::uint8_t CommandPrinterPort::watchCommand() noexcept
{
    command_->collectWords(notes_);
    if (!command_->running() || !command_->stoppedForTerminal()) {
        return 0;
    }
    faulted_ = true;
    notes_.trouble = PrinterNotes::Trouble::wantedTerminal;
    command_->closeInput();
    notes_.endedWith = command_->endGroup(true);
    notes_.endedByProgram = true;
    reap(true);
    command_->collectWords(notes_);
    command_->closeWords();
    return printer_status::ioError;
}

std::uint8_t CommandPrinterPort::endReport() noexcept
{
    if (!command_->running()) {
        return 0;
    }
    // Where the system cannot tell what the command has read, its end is
    // waited for with the time-out, as for a printer that takes nothing.
    const bool readingSeen = command_->unreadBytes().has_value();
    reportSent_ = true;
    const std::uint8_t unread = waitUntilAllRead();
    if (unread != 0) {
        return unread;
    }
    command_->closeInput();
    allTaken_ = readingSeen;
    const std::uint8_t ended = waitForExit(readingSeen ? std::nullopt : std::optional(timeout_));
    if (!command_->running()) {
        allTaken_ = false;
        command_->closeWords();
        if (ended == 0) {
            ++notes_.reportsPrinted;
        }
    }
    return ended;
}

bool CommandPrinterPort::start() noexcept
{
    if (const int error = command_->start(commandLine_); error != 0) {
        notes_.trouble = PrinterNotes::Trouble::cannotStart;
        notes_.error = error;
        return false;
    }
    faulted_ = false;
    timedOut_ = false;
    allTaken_ = false;
    reportSent_ = false;
    bytesGiven_ = 0;
    return true;
}

// Waits until the command has read every byte sent: a time-out when it takes
// none for the time-out, an I/O error when it ends with bytes unread. A
// break ends the wait, a time-out that is not reported.
std::uint8_t CommandPrinterPort::waitUntilAllRead() noexcept
{
    const ReaderWaitOutcome waited =
        waitForPrinterReader(*command_, timeout_, wait_, [this] { return watchCommand(); });
    switch (waited.end) {
    case ReaderWaitOutcome::End::readerGone:
    case ReaderWaitOutcome::End::timedOut: {
        const bool readerGone = waited.end == ReaderWaitOutcome::End::readerGone;
        faulted_ = true;
        notes_.trouble = readerGone ? PrinterNotes::Trouble::stoppedReading : PrinterNotes::Trouble::nothingTaken;
        timedOut_ = !readerGone;
        stopCommand(readerGone ? unfinishedGrace : stalledGrace);
        return readerGone ? printer_status::ioError : printer_status::timeOut;
    }
    case ReaderWaitOutcome::End::broken:
        return printer_status::timeOut;
    case ReaderWaitOutcome::End::byRound:
        return waited.status;
    case ReaderWaitOutcome::End::allRead:
        break;
    }
    return 0;
}

// Waits for the command's end once it has read everything, for as long as it
// takes (or `limit`, a time-out): a failed exit or a signal is an I/O error.
// A break ends the wait and leaves a command that holds the report running.
std::uint8_t CommandPrinterPort::waitForExit(std::optional<std::chrono::milliseconds> limit) noexcept
{
    const auto deadline = PrinterClock::now() + limit.value_or(std::chrono::milliseconds::zero());
    bool waiting = false;
    for (;;) {
        if (reap(false)) {
            command_->collectWords(notes_);
            const bool succeeded = !notes_.exitSignal && notes_.exitStatus.value_or(0) == 0;
            if (!succeeded) {
                notes_.trouble = PrinterNotes::Trouble::failed;
                return printer_status::ioError;
            }
            return 0;
        }
        if (limit && PrinterClock::now() >= deadline) {
            faulted_ = true;
            timedOut_ = true;
            notes_.trouble = PrinterNotes::Trouble::nothingTaken;
            stopCommand(stalledGrace);
            return printer_status::timeOut;
        }
        if (!waiting) {
            waiting = true;
            wait_.aboutToWait();
        }
        if (const std::uint8_t stopped = watchCommand(); stopped != 0) {
            return stopped;
        }
        if (wait_.round(command_.get(), Awaited::commandEnd, watchStep)) {
            return printer_status::timeOut;
        }
    }
}

// Reaps the command if it has ended, and keeps how it ended.
bool CommandPrinterPort::reap(bool block) noexcept
{
    const std::optional<PrinterCommand::End> end = command_->reap(block);
    if (!end) {
        return false;
    }
    notes_.exitStatus = end->status;
    notes_.exitSignal = end->signal;
    return true;
}

// Until the command ends, or `limit` has passed: true when it has ended.
bool CommandPrinterPort::waitAtMost(std::chrono::milliseconds limit) noexcept
{
    const auto until = PrinterClock::now() + limit;
    for (;;) {
        command_->collectWords(notes_);
        if (reap(false)) {
            return true;
        }
        if (PrinterClock::now() >= until) {
            return false;
        }
        command_->waitForEvent(Awaited::commandEnd, nullptr, watchStep);
    }
}

// The end of its input, `grace` to finish, then the whole group is ended,
// so that nothing the command started is left behind.
void CommandPrinterPort::stopCommand(std::chrono::milliseconds grace) noexcept
{
    command_->closeInput();
    if (!command_->running() || waitAtMost(grace)) {
        return;
    }
    notes_.endedByProgram = true;
    if (const std::optional<int> signal = command_->endGroup(false)) {
        notes_.endedWith = signal;
    }
    if (waitAtMost(terminateGrace)) {
        return;
    }
    if (const std::optional<int> signal = command_->endGroup(true)) {
        notes_.endedWith = signal;
    }
    reap(true);
    command_->collectWords(notes_);
}
