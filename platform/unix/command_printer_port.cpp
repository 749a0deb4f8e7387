#include "platform/unix/command_printer_port.h"

#include "platform/unix/printer_byte_send.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// The smallest pipe the kernel gives, so that a command that never reads
// fills it soon and is noticed while the report is still being sent.
#if defined(F_SETPIPE_SZ)
constexpr int smallestPipeBytes = 4096;
#endif

// How often the end of a report looks whether the command has read its
// input or has exited.
constexpr int watchStepMilliseconds = 5;

// How long a command whose report was cut short (a break, a fault of the
// program) may take to finish on the end of its input before it is ended;
// one that has stopped taking bytes gets only the last moment.
constexpr auto unfinishedGrace = 750ms;
constexpr auto stalledGrace = 0ms;
// Between the polite end (SIGTERM) and the certain one (SIGKILL).
constexpr auto terminateGrace = 150ms;

bool setNonBlocking(int fd) noexcept
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Starts /bin/sh -c command in a process group of its own, its standard input
// the read end of the pipe, its standard output thrown away so that it never
// writes over the screen, its standard error to the program, with no other
// descriptor, the default signal dispositions and nothing blocked.
bool spawnShell(std::string& command, int readEnd, int wordsEnd, pid_t& pid) noexcept
{
    // Without closefrom, macOS closes the other descriptors through a flag
    // of its own; elsewhere every descriptor the program opens is close-on-exec.
    short spawnFlags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP;
#if !defined(PAYBACK_HAVE_SPAWN_CLOSEFROM) && defined(POSIX_SPAWN_CLOEXEC_DEFAULT)
    spawnFlags |= POSIX_SPAWN_CLOEXEC_DEFAULT;
#endif
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return false;
    }
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    const bool prepared =
        posix_spawn_file_actions_adddup2(&actions, readEnd, STDIN_FILENO) == 0
        && posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0
        && posix_spawn_file_actions_adddup2(&actions, wordsEnd, STDERR_FILENO) == 0
#if defined(PAYBACK_HAVE_SPAWN_CLOSEFROM)
        && posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0
#endif
        && posix_spawnattr_setflags(&attributes, spawnFlags) == 0
        && posix_spawnattr_setsigdefault(&attributes, &all) == 0
        && posix_spawnattr_setsigmask(&attributes, &none) == 0
        && posix_spawnattr_setpgroup(&attributes, 0) == 0;
    char shellName[] = "sh";
    char commandOption[] = "-c";
    char* arguments[] = {shellName, commandOption, command.data(), nullptr};
    const bool started =
        prepared && posix_spawn(&pid, "/bin/sh", &actions, &attributes, arguments, environ) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return started;
}

// A pipe whose ends are closed in any program started later. Without pipe2
// the flag is set right after: the program has one thread, so no other
// program can be started in between.
bool openPipe(int (&ends)[2]) noexcept
{
#if defined(PAYBACK_HAVE_PIPE2)
    return ::pipe2(ends, O_CLOEXEC) == 0;
#else
    if (::pipe(ends) != 0) {
        return false;
    }
    if (::fcntl(ends[0], F_SETFD, FD_CLOEXEC) != 0 || ::fcntl(ends[1], F_SETFD, FD_CLOEXEC) != 0) {
        const int error = errno;
        ::close(ends[0]);
        ::close(ends[1]);
        errno = error;
        return false;
    }
    return true;
#endif
}

}  // namespace

CommandPrinterPort::CommandPrinterPort(std::string command, std::chrono::milliseconds timeout, PrinterWait wait,
                                       PrinterNotes& notes)
    : command_(std::move(command)), timeout_(timeout), wait_(std::move(wait)), notes_(notes)
{
}

CommandPrinterPort::~CommandPrinterPort()
{
    if (commandPid_ >= 0 && allTaken_) {
        // The break came while the command finished a report it holds whole:
        // it goes on by itself.
        leaveRunning();
        notes_.leftRunning = true;
        return;
    }
    if (commandPid_ >= 0) {
        // A report cut short by a fault: the command gets the end of its
        // input and a moment to finish, then its group is ended.
        stopCommand(timedOut_ ? stalledGrace : unfinishedGrace);
    }
    closePipe();
    closeWords();
}

void CommandPrinterPort::endRun(bool byBreak) noexcept
{
    if (commandPid_ < 0 || allTaken_ || faulted_ || !byBreak) {
        return;
    }
    // The break stops the report, not what was sent: the command gets the
    // end of its input at once and finishes on what it has, by itself.
    notes_.cutByBreak = true;
    notes_.bytesGiven = bytesGiven_;
    notes_.commandPid = commandPid_;
    leaveRunning();
}

// The command goes on without the program, which no longer waits for it.
void CommandPrinterPort::leaveRunning() noexcept
{
    closePipe();
    collectWords();
    closeWords();
    commandPid_ = -1;
}

std::uint8_t CommandPrinterPort::sendByte(std::uint8_t byte) noexcept
{
    return sendBytes({&byte, 1}).status;
}

PrinterBytesSent CommandPrinterPort::sendBytes(std::span<const std::uint8_t> bytes) noexcept
{
    if (commandPid_ < 0 && !start()) {
        return {0, printer_status::timeOut};
    }
    const PrinterSendOutcome sent = sendPrinterBytes(pipe_, bytes, timeout_, wait_, [this] {
        collectWords();
        return endIfStoppedForTerminal();
    });
    bytesGiven_ += static_cast<long long>(sent.taken);
    if (notes_.trouble == PrinterNotes::Trouble::wantedTerminal) {
        return {sent.taken, sent.status};
    }
    if (sent.status != 0 && !sent.broken) {
        faulted_ = true;
        if (sent.error == EPIPE) {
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

// A command of a group that is not the terminal's stops when it reads from
// it or sets its modes: it would wait for ever, so it is ended at once, an
// I/O error. Only the shell, or the command it became, can be seen.
std::uint8_t CommandPrinterPort::endIfStoppedForTerminal() noexcept
{
    if (commandPid_ < 0) {
        return 0;
    }
    siginfo_t stop{};
    if (::waitid(P_PID, static_cast<id_t>(commandPid_), &stop, WSTOPPED | WNOHANG | WNOWAIT) != 0 ||
        stop.si_pid == 0 || stop.si_code != CLD_STOPPED ||
        (stop.si_status != SIGTTIN && stop.si_status != SIGTTOU)) {
        return 0;
    }
    faulted_ = true;
    notes_.trouble = PrinterNotes::Trouble::wantedTerminal;
    closePipe();
    // A stopped process takes no signal but this one until it goes on.
    ::kill(-commandPid_, SIGKILL);
    ::kill(commandPid_, SIGKILL);
    notes_.endedWith = SIGKILL;
    reap(true);
    collectWords();
    closeWords();
    return printer_status::ioError;
}

std::uint8_t CommandPrinterPort::endReport() noexcept
{
    if (commandPid_ < 0) {
        return 0;
    }
    // Where the system cannot tell what the command has read, its end is
    // waited for with the time-out, as for a printer that takes nothing.
    const bool readingSeen = bytesWaitingIn(pipe_).has_value();
    const std::uint8_t unread = waitUntilAllRead();
    if (unread != 0) {
        return unread;
    }
    closePipe();
    allTaken_ = readingSeen;
    const std::uint8_t ended = waitForExit(readingSeen ? std::nullopt : std::optional(timeout_));
    if (commandPid_ < 0) {
        allTaken_ = false;
        closeWords();
        if (ended == 0) {
            ++notes_.reportsPrinted;
        }
    }
    return ended;
}

bool CommandPrinterPort::start() noexcept
{
    int ends[2];
    int words[2];
    if (!openPipe(ends)) {
        notes_.trouble = PrinterNotes::Trouble::cannotStart;
        notes_.error = errno;
        return false;
    }
    if (!openPipe(words)) {
        notes_.trouble = PrinterNotes::Trouble::cannotStart;
        notes_.error = errno;
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
#if defined(F_SETPIPE_SZ)
    ::fcntl(ends[1], F_SETPIPE_SZ, smallestPipeBytes);  // a larger pipe still works
#endif
    pid_t pid = -1;
    const bool started = setNonBlocking(ends[1]) && setNonBlocking(words[0])
                         && spawnShell(command_, ends[0], words[1], pid);
    const int error = errno;
    ::close(ends[0]);
    ::close(words[1]);
    if (!started) {
        ::close(ends[1]);
        ::close(words[0]);
        notes_.trouble = PrinterNotes::Trouble::cannotStart;
        notes_.error = error;
        return false;
    }
    pipe_ = ends[1];
    words_ = words[0];
    commandPid_ = pid;
    faulted_ = false;
    timedOut_ = false;
    allTaken_ = false;
    bytesGiven_ = 0;
    return true;
}

// Waits until the command has read every byte sent: a time-out when it takes
// none for the time-out, an I/O error when it ends with bytes unread. A
// break ends the wait, a time-out that is not reported.
std::uint8_t CommandPrinterPort::waitUntilAllRead() noexcept
{
    TakingDeadline deadline(pipe_, timeout_);
    bool waiting = false;
    bool readerGone = false;
    for (;;) {
        const std::optional<int> unread = bytesWaitingIn(pipe_);
        if (!unread || *unread == 0) {
            return 0;
        }
        if (readerGone || deadline.passed()) {
            faulted_ = true;
            notes_.trouble = readerGone ? PrinterNotes::Trouble::stoppedReading : PrinterNotes::Trouble::nothingTaken;
            timedOut_ = !readerGone;
            const std::uint8_t status = readerGone ? printer_status::ioError : printer_status::timeOut;
            stopCommand(readerGone ? unfinishedGrace : stalledGrace);
            return status;
        }
        if (!waiting) {
            waiting = true;
            wait_.aboutToWait();
        }
        collectWords();
        if (const std::uint8_t stopped = endIfStoppedForTerminal(); stopped != 0) {
            return stopped;
        }
        // Asking for no event still wakes at once when the reader has closed.
        pollfd watched{pipe_, 0, 0};
        if (wait_.round({&watched, 1}, std::min(watchStepMilliseconds, deadline.millisecondsLeft()))) {
            return printer_status::timeOut;
        }
        readerGone = (watched.revents & (POLLERR | POLLHUP)) != 0;
    }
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
            collectWords();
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
        collectWords();
        if (const std::uint8_t stopped = endIfStoppedForTerminal(); stopped != 0) {
            return stopped;
        }
        pollfd watched{words_, POLLIN, 0};
        if (wait_.round({&watched, words_ >= 0 ? 1U : 0U}, watchStepMilliseconds)) {
            return printer_status::timeOut;
        }
    }
}

// Reaps the command if it has ended, and keeps how it ended.
bool CommandPrinterPort::reap(bool block) noexcept
{
    int exitStatus = 0;
    pid_t reaped = -1;
    do {
        reaped = ::waitpid(commandPid_, &exitStatus, block ? 0 : WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == 0) {
        return false;
    }
    commandPid_ = -1;
    notes_.exitStatus.reset();
    notes_.exitSignal.reset();
    if (reaped < 0) {
        // Reaped elsewhere (SIGCHLD ignored): how it ended cannot be known.
        return true;
    }
    if (WIFEXITED(exitStatus)) {
        notes_.exitStatus = WEXITSTATUS(exitStatus);
    } else if (WIFSIGNALED(exitStatus)) {
        notes_.exitSignal = WTERMSIG(exitStatus);
    }
    return true;
}

// The end of its input, `grace` to finish, then the whole group is ended,
// so that no process of a pipeline is left behind; the unreaped shell keeps
// the group's number from being reused until then.
void CommandPrinterPort::stopCommand(std::chrono::milliseconds grace) noexcept
{
    closePipe();
    const auto waitAtMost = [this](std::chrono::milliseconds limit) {
        const auto until = PrinterClock::now() + limit;
        for (;;) {
            collectWords();
            if (reap(false)) {
                return true;
            }
            if (PrinterClock::now() >= until) {
                return false;
            }
            ::poll(nullptr, 0, watchStepMilliseconds);
        }
    };
    if (commandPid_ < 0 || waitAtMost(grace)) {
        return;
    }
    ::kill(-commandPid_, SIGTERM);
    ::kill(commandPid_, SIGTERM);
    notes_.endedWith = SIGTERM;
    if (waitAtMost(terminateGrace)) {
        return;
    }
    ::kill(-commandPid_, SIGKILL);
    ::kill(commandPid_, SIGKILL);
    notes_.endedWith = SIGKILL;
    reap(true);
    collectWords();
}

void CommandPrinterPort::collectWords() noexcept
{
    while (words_ >= 0) {
        char buffer[1024];
        const ssize_t got = ::read(words_, buffer, sizeof buffer);
        if (got > 0) {
            notes_.addCommandWords(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            closeWords();
        } else if (errno != EINTR) {
            return;
        }
    }
}

void CommandPrinterPort::closePipe() noexcept
{
    if (pipe_ >= 0) {
        ::close(pipe_);
        pipe_ = -1;
    }
}

void CommandPrinterPort::closeWords() noexcept
{
    if (words_ >= 0) {
        ::close(words_);
        words_ = -1;
    }
}
