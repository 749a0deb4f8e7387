#include "platform/command_printer_port.h"

#include "platform/printer_byte_send.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace {

// The smallest pipe the kernel gives, so that a command that never reads
// fills it soon and is noticed while the report is still being sent.
#if defined(F_SETPIPE_SZ)
constexpr int smallestPipeBytes = 4096;
#endif

// How often the end of a report looks whether the command has read its
// input or has exited.
constexpr int watchStepMilliseconds = 5;

// Starts /bin/sh -c command in a process group of its own, its standard input
// the read end of the pipe, its output thrown away so that it never writes
// over the screen, with no other descriptor, the default signal dispositions
// and nothing blocked.
bool spawnShell(std::string& command, int readEnd, pid_t& pid) noexcept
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
        && posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO) == 0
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
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    return true;
#endif
}

}  // namespace

CommandPrinterPort::CommandPrinterPort(std::string command, std::chrono::milliseconds timeout)
    : command_(std::move(command)), timeout_(timeout)
{
}

CommandPrinterPort::~CommandPrinterPort()
{
    if (commandPid_ < 0) {
        return;
    }
    // An unfinished report: the command gets the end of its input and the
    // time-out to finish, unless it has already failed.
    closePipe();
    if (faulted_) {
        killCommand();
    } else {
        waitForExit();
    }
}

std::uint8_t CommandPrinterPort::sendByte(std::uint8_t byte) noexcept
{
    if (commandPid_ < 0 && !start()) {
        return printer_status::timeOut;
    }
    const std::uint8_t status = sendPrinterByte(pipe_, byte, PrinterClock::now() + timeout_);
    if (status != 0) {
        faulted_ = true;
    }
    return status;
}

std::uint8_t CommandPrinterPort::endReport() noexcept
{
    if (commandPid_ < 0) {
        return 0;
    }
    const std::uint8_t unread = waitUntilAllRead();
    closePipe();
    if (unread != 0) {
        killCommand();
        return unread;
    }
    return waitForExit();
}

bool CommandPrinterPort::start() noexcept
{
    int ends[2];
    if (!openPipe(ends)) {
        return false;
    }
#if defined(F_SETPIPE_SZ)
    ::fcntl(ends[1], F_SETPIPE_SZ, smallestPipeBytes);  // a larger pipe still works
#endif
    const int flags = ::fcntl(ends[1], F_GETFL);
    pid_t pid = -1;
    const bool started = flags >= 0 && ::fcntl(ends[1], F_SETFL, flags | O_NONBLOCK) == 0
                         && spawnShell(command_, ends[0], pid);
    ::close(ends[0]);
    if (!started) {
        ::close(ends[1]);
        return false;
    }
    pipe_ = ends[1];
    commandPid_ = pid;
    faulted_ = false;
    return true;
}

// Waits until the command has read every byte sent: a time-out when it reads
// nothing for the time-out, an I/O error when it ends with bytes unread.
std::uint8_t CommandPrinterPort::waitUntilAllRead() noexcept
{
    auto deadline = PrinterClock::now() + timeout_;
    int unreadBefore = -1;
    bool readerGone = false;
    for (;;) {
        int unread = 0;
        if (::ioctl(pipe_, FIONREAD, &unread) != 0 || unread == 0) {
            return 0;
        }
        if (readerGone) {
            return printer_status::ioError;
        }
        if (unread != unreadBefore) {
            unreadBefore = unread;
            deadline = PrinterClock::now() + timeout_;
        } else if (PrinterClock::now() >= deadline) {
            return printer_status::timeOut;
        }
        // Asking for no event still wakes at once when the reader has closed.
        pollfd watched{pipe_, 0, 0};
        const int woken = ::poll(&watched, 1, pollMillisecondsUntil(deadline, watchStepMilliseconds));
        readerGone = woken > 0 && (watched.revents & (POLLERR | POLLHUP)) != 0;
    }
}

// Reaps the command once its input is closed: a failed exit or a signal is an
// I/O error; one that does not exit within the time-out is killed, a time-out.
std::uint8_t CommandPrinterPort::waitForExit() noexcept
{
    const auto deadline = PrinterClock::now() + timeout_;
    for (;;) {
        int exitStatus = 0;
        const pid_t reaped = ::waitpid(commandPid_, &exitStatus, WNOHANG);
        if (reaped == commandPid_) {
            commandPid_ = -1;
            const bool succeeded = WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0;
            return succeeded ? 0 : printer_status::ioError;
        }
        if (reaped < 0 && errno != EINTR) {
            // Reaped elsewhere (SIGCHLD ignored): its status cannot be known.
            commandPid_ = -1;
            return 0;
        }
        if (PrinterClock::now() >= deadline) {
            killCommand();
            return printer_status::timeOut;
        }
        pauseUntilAtMost(deadline, watchStepMilliseconds);
    }
}

void CommandPrinterPort::closePipe() noexcept
{
    if (pipe_ >= 0) {
        ::close(pipe_);
        pipe_ = -1;
    }
}

// The whole group goes, so that no process of a pipeline is left behind; the
// unreaped shell keeps the group's number from being reused until then.
void CommandPrinterPort::killCommand() noexcept
{
    if (commandPid_ < 0) {
        return;
    }
    ::kill(-commandPid_, SIGKILL);
    ::kill(commandPid_, SIGKILL);
    while (::waitpid(commandPid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    commandPid_ = -1;
}
