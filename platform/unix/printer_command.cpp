// The printer command on Unix: /bin/sh -c in a process group of its own,
// through a pipe on its standard input and one from its standard error.

#include "platform/printer_command.h"

#include "platform/unix/system_printer_channel.h"
#include "platform/unix/non_blocking.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The smallest pipe the kernel gives, so that a command that never reads
// fills it soon and is noticed while the report is still being sent.
#if defined(F_SETPIPE_SZ)
constexpr int smallestPipeBytes = 4096;
#endif

// Starts /bin/sh -c command in a process group of its own, its standard input
// the read end of the pipe, its standard output thrown away so that it never
// writes over the screen, its standard error to the program, with no other
// descriptor, the default signal dispositions and nothing blocked.
bool spawnShell(const std::string& command, int readEnd, int wordsEnd, pid_t& pid) noexcept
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
    char* arguments[] = {shellName, commandOption, const_cast<char*>(command.c_str()), nullptr};  // exec does not write to it
    // posix_spawn gives its error rather than setting errno.
    const int spawned = prepared ? posix_spawn(&pid, "/bin/sh", &actions, &attributes, arguments, environ) : errno;
    const bool started = prepared && spawned == 0;
    if (!started && spawned != 0) {
        errno = spawned;
    }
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


class SystemPrinterCommand final : public PrinterCommand {
public:
    ~SystemPrinterCommand() override
    {
        closeInput();
        closeWords();
    }

    int start(const std::string& command) noexcept override
    {
        int ends[2];
        int words[2];
        if (!openPipe(ends)) {
            return failure(errno);
        }
        if (!openPipe(words)) {
            const int error = errno;
            ::close(ends[0]);
            ::close(ends[1]);
            return failure(error);
        }
#if defined(F_SETPIPE_SZ)
        ::fcntl(ends[1], F_SETPIPE_SZ, smallestPipeBytes);  // a larger pipe still works
#endif
        pid_t pid = -1;
        const bool started =
            setNonBlocking(ends[1]) && setNonBlocking(words[0]) && spawnShell(command, ends[0], words[1], pid);
        const int error = errno;
        ::close(ends[0]);
        ::close(words[1]);
        if (!started) {
            ::close(ends[1]);
            ::close(words[0]);
            return failure(error);
        }
        channel_.descriptor = ends[1];
        words_ = words[0];
        pid_ = pid;
        return 0;
    }

    bool running() const noexcept override { return pid_ >= 0; }
    void closeInput() noexcept override { channel_.close(); }

    void collectWords(PrinterNotes& notes) noexcept override
    {
        while (words_ >= 0) {
            char buffer[1024];
            const ssize_t got = ::read(words_, buffer, sizeof buffer);
            if (got > 0) {
                notes.addCommandWords(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
                closeWords();
            } else if (errno != EINTR) {
                return;
            }
        }
    }

    void closeWords() noexcept override
    {
        if (words_ >= 0) {
            ::close(words_);
            words_ = -1;
        }
    }

    // A command of a group that is not the terminal's stops when it reads
    // from it or sets its modes. Only the shell, or the command it became,
    // can be seen.
    bool stoppedForTerminal() noexcept override
    {
        siginfo_t stop{};
        return pid_ >= 0 &&
               ::waitid(P_PID, static_cast<id_t>(pid_), &stop, WSTOPPED | WNOHANG | WNOWAIT) == 0 &&
               stop.si_pid != 0 && stop.si_code == CLD_STOPPED &&
               (stop.si_status == SIGTTIN || stop.si_status == SIGTTOU);
    }

    std::optional<End> reap(bool block) noexcept override
    {
        int exitStatus = 0;
        pid_t reaped = -1;
        do {
            reaped = ::waitpid(pid_, &exitStatus, block ? 0 : WNOHANG);
        } while (reaped < 0 && errno == EINTR);
        if (reaped == 0) {
            return std::nullopt;
        }
        pid_ = -1;
        End end;
        if (reaped < 0) {
            // Reaped elsewhere (SIGCHLD ignored): how it ended cannot be known.
            return end;
        }
        if (WIFEXITED(exitStatus)) {
            end.status = WEXITSTATUS(exitStatus);
        } else if (WIFSIGNALED(exitStatus)) {
            end.signal = WTERMSIG(exitStatus);
        }
        return end;
    }

    // The whole group, so that no process of a pipeline is left behind; the
    // unreaped shell keeps the group's number from being reused until then.
    // A stopped process takes no signal but SIGKILL until it goes on.
    std::optional<int> endGroup(bool certain) noexcept override
    {
        const int signal = certain ? SIGKILL : SIGTERM;
        ::kill(-pid_, signal);
        ::kill(pid_, signal);
        return signal;
    }

    void leave() noexcept override { pid_ = -1; }
    long long processId() const noexcept override { return pid_; }

    PrinterWrite write(std::span<const std::uint8_t> bytes) noexcept override { return channel_.write(bytes); }
    PrinterWrite cancel() noexcept override { return channel_.cancel(); }
    std::optional<int> unreadBytes() noexcept override { return channel_.unreadBytes(); }
    bool saidReady() const noexcept override { return channel_.saidReady(); }
    bool readerGone() const noexcept override { return channel_.readerGone(); }

    // Its end is seen by polling for what it writes to its standard error,
    // or, once that is closed, by sleeping the round.
    bool waitForEvent(Awaited what, const PrinterWake* wake, std::chrono::milliseconds time) noexcept override
    {
        if (what != Awaited::commandEnd) {
            return channel_.waitForEvent(what, wake, time);
        }
        pollfd watched{words_, POLLIN, 0};
        return pollWithWake(watched, wake, time);
    }

private:
    static int failure(int error) noexcept { return error != 0 ? error : EIO; }

    SystemChannel channel_;  // the write end of the command's standard input
    int words_ = -1;         // the read end of its standard error
    pid_t pid_ = -1;
};

}  // namespace

std::unique_ptr<PrinterCommand> makePrinterCommand() { return std::make_unique<SystemPrinterCommand>(); }
