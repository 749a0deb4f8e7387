/*
 * Runs a program in a pseudo-terminal and lets a test type to it, read its screen and wait for its
 * end. start() opens the terminal, forks and learns through a pipe whether the exec worked; it
 * comes first and works once per session. After that pump() carries bytes from the master side
 * into output_ and the emulator, and reap() records the program's end. Nothing runs in the
 * background: the screen moves on only while a call pumps. Most waits therefore alternate reap()
 * and pump() in short slices, and drain what is left once the program has ended.
 */
#include "terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#if defined(PAYBACK_HAVE_PTY_H)
#include <pty.h>
#include <utmp.h>
#elif defined(PAYBACK_HAVE_UTIL_H)
#include <util.h>
#elif defined(PAYBACK_HAVE_LIBUTIL_H)
#include <libutil.h>
#endif
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// How long one look at the terminal may block before the loops check the
// program's state and their deadline again.
constexpr auto pollSlice = 100ms;
// How long a wait takes unless told.
constexpr std::chrono::milliseconds defaultTimeout = 10s;

// The reason comes from errno, so this must follow the failed call before another call overwrites
// it.
[[noreturn]] void throwSystemError(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}


// With 250 ms left this gives 100, with 30 ms left 30, and past the deadline 0, so that poll never
// gets a negative timeout, which would block without end.
std::chrono::milliseconds remainingUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return std::clamp(left, 0ms, std::chrono::milliseconds(pollSlice));
}

std::filesystem::path makeWorkDir() {
    // An empty TMPDIR counts as unset. mkdtemp then replaces the X's in place, so the pattern
    // holds the real name afterwards.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/payback-e2e-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throwSystemError("mkdtemp " + pattern);
    return pattern;
}

// Keeps the harness's own descriptors out of the started program. The copies login_tty makes for
// standard input, output and error do not inherit the flag and survive the exec.
void setCloseOnExec(int fd) {
    if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) throwSystemError("fcntl FD_CLOEXEC");
}

std::vector<std::string> sessionEnvironment(const SessionOptions& options, const std::filesystem::path& home) {
    std::map<std::string, std::optional<std::string>> variables = {
        {"TERM", "xterm-256color"},
        {"LANG", "C.UTF-8"},
        {"PATH", "/usr/local/bin:/usr/bin:/bin"},
        {"HOME", home.string()},
    };
    // A sanitized program must report as the tests were told to.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) variables[name] = value;
    }
    // Later entries replace earlier ones, so a test's settings win over the base and the sanitizer
    // variables. An empty optional stays in the map as a marker and is left out below: LANG
    // without a value removes LANG.
    for (const auto& [name, value] : options.environment) variables[name] = value;
    std::vector<std::string> result;
    for (const auto& [name, value] : variables) {
        if (value) result.push_back(name + "=" + *value);
    }
    return result;
}

// The pointers lead into the strings' own buffers, so the vector must outlive them and stay
// unchanged until the exec. execve needs the null pointer at the end.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// In the child between fork and exec: the program gets default signal
// handling and a clean mask whatever the test runner set up.
void resetSignals() {
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    // An exec keeps ignored signals ignored, hence the reset of each one. The kernel refuses it
    // for SIGKILL and SIGSTOP, and that result is ignored.
    for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &defaultAction, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace

testing::AssertionResult sameModes(const termios& expected, const termios& actual) {
    std::ostringstream differences;
    const auto compare = [&differences](const char* field, unsigned long want, unsigned long got) {
        // Octal, as termios flags are usually written: 8 wanted and 0 found reads "010 before, 00
        // now". The stream goes back to decimal for the next use.
        if (want != got) differences << "\n  " << field << ": 0" << std::oct << want << " before, 0" << got << " now" << std::dec;
    };
    compare("c_iflag", expected.c_iflag, actual.c_iflag);
    compare("c_oflag", expected.c_oflag, actual.c_oflag);
    compare("c_cflag", expected.c_cflag, actual.c_cflag);
    compare("c_lflag", expected.c_lflag, actual.c_lflag);
    compare("c_line", expected.c_line, actual.c_line);
    compare("input speed", cfgetispeed(&expected), cfgetispeed(&actual));
    compare("output speed", cfgetospeed(&expected), cfgetospeed(&actual));
    for (int i = 0; i < NCCS; ++i) {
        const std::string name = "c_cc[" + std::to_string(i) + "]";
        compare(name.c_str(), expected.c_cc[i], actual.c_cc[i]);
    }
    if (differences.str().empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "terminal modes differ:" << differences.str();
}

std::optional<pid_t> commandPid(TerminalSession& session, const std::string& name) {
    std::optional<pid_t> pid;
    // The result of the wait is dropped: after a timeout or an early end of the program, pid is
    // still empty and tells the caller so.
    session.waitFor(
        [&] {
            const std::string text = readFileBytes(session.workPath(name)).value_or("");
            // Without the newline the number may be half written: "12" could be the start of
            // "1234".
            if (!text.ends_with('\n')) return false;
            pid = static_cast<pid_t>(std::stol(text));
            return true;
        },
        "the printer command's process number");
    return pid;
}

// The error file lies beside the work directory, so workDirEntries() does not list it. errorPath_
// is built from workDir_, which must stay declared before it.
TerminalSession::TerminalSession() : workDir_(makeWorkDir()), errorPath_(workDir_.string() + ".stderr") {}

std::string TerminalSession::errorOutput() const { return readFileBytes(errorPath_).value_or(""); }

TerminalSession::~TerminalSession() {
    // The program is killed and reaped before its directory goes, so that it cannot write there
    // during the removal and leaves no zombie. The error_code overloads below report failures
    // without throwing, as a destructor needs.
    if (child_ > 0 && !ended_) {
        kill(child_, SIGKILL);
        reap(true);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    if (childEnd_ >= 0) close(childEnd_);
    std::error_code ignored;
    std::filesystem::remove_all(workDir_, ignored);
    std::filesystem::remove(errorPath_, ignored);
}

void TerminalSession::start(const SessionOptions& options) {
    // child_ keeps its number after the program's end, so a second start is refused then too.
    if (child_ > 0) throw std::logic_error("the session has already started a program");
    rows_ = options.rows;
    cols_ = options.cols;

    screen_ = std::make_unique<TerminalScreen>(rows_, cols_);
    // Answers are only queued here, because this runs in the middle of feeding the emulator;
    // flushReplies() sends them after the read.
    screen_->onReply([this](std::string_view reply) { pendingReplies_.append(reply); });

    // The size told to the kernel may differ from the emulator's: with reportedSize 0x0 the
    // program is told nothing useful while the screen still has rows_ by cols_ cells.
    const PseudoTerminal terminal = openPseudoTerminal(options.reportedSize ? options.reportedSize->first : rows_,
                                                       options.reportedSize ? options.reportedSize->second : cols_);
    master_ = terminal.master;
    slave_ = terminal.slave;
    setCloseOnExec(master_);
    setCloseOnExec(slave_);
    // pump() reads until the master has nothing more, which would block for ever on a blocking
    // descriptor.
    if (fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK) != 0) throwSystemError("fcntl O_NONBLOCK");
    // Taken before the fork, so the program cannot have changed the modes yet; leftAsFound()
    // compares with these.
    if (tcgetattr(slave_, &modesAtStart_) != 0) throwSystemError("tcgetattr");

    // Everything the child needs is prepared before the fork.
    std::vector<std::string> argumentStrings = {options.binary};
    argumentStrings.insert(argumentStrings.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> environmentStrings = sessionEnvironment(options, workDir_);
    std::vector<char*> argv = pointersTo(argumentStrings);
    std::vector<char*> envp = pointersTo(environmentStrings);
    const std::string workDirString = workDir_.string();
    const std::string errorPathString = options.errorOutputApart ? errorPath_.string() : std::string();
    const auto limitOf = [](const std::optional<rlim_t>& limit) {
        // The soft and the hard limit are the same, so an unprivileged program cannot raise its
        // own limit again.
        return limit ? std::optional<rlimit>(rlimit{*limit, *limit}) : std::nullopt;
    };
    const std::optional<rlimit> fileSizeLimit = limitOf(options.fileSizeLimit);
    const std::optional<rlimit> addressSpaceLimit = limitOf(options.addressSpaceLimit);

    // The child reports a failed exec through this pipe; it closes on a good one.
    int execReport[2];
    if (pipe2(execReport, O_CLOEXEC) != 0) throwSystemError("pipe2");

    const pid_t pid = fork();
    if (pid < 0) throwSystemError("fork");
    if (pid == 0) {
        close(execReport[0]);
        resetSignals();
        int failure = 0;
        const auto errorApart = [&] {
            if (errorPathString.empty()) return true;
            const int fd = open(errorPathString.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            return fd >= 0 && dup2(fd, STDERR_FILENO) == STDERR_FILENO && close(fd) == 0;
        };
        // The order matters: login_tty points standard error at the terminal, so the redirection
        // to the file has to come after it. The first step that fails skips the rest and leaves
        // its errno for the report.
        if (login_tty(slave_) != 0 || !errorApart() || chdir(workDirString.c_str()) != 0 ||
            (fileSizeLimit && setrlimit(RLIMIT_FSIZE, &*fileSizeLimit) != 0) ||
            (addressSpaceLimit && setrlimit(RLIMIT_AS, &*addressSpaceLimit) != 0)) {
            failure = errno;
        } else {
            execve(argv[0], argv.data(), envp.data());
            failure = errno;
        }
        ssize_t ignored = write(execReport[1], &failure, sizeof failure);
        (void)ignored;
        // _exit skips the exit handlers and stdio buffers copied from the test process, which
        // would otherwise run and be flushed twice.
        _exit(127);
    }
    child_ = pid;
    // Lets the waits wake up at the program's end, not only at its output.
    // (glibc 2.36 declares pidfd_open without C linkage, so the system call is made directly.)
    childEnd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    // As long as the parent held this end open, the read below would never see the end of the pipe
    // after a good exec.
    close(execReport[1]);
    int failure = 0;
    ssize_t got;
    do {
        got = read(execReport[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    close(execReport[0]);
    // Bytes in the pipe are the child's errno. The child is reaped first, and errno is set
    // afterwards because reaping may change it.
    if (got > 0) {
        reap(true);
        errno = failure;
        throwSystemError("cannot start " + options.binary);
    }
}

void TerminalSession::startProgram(const ProgramStart& start) {
    // The binary and the arguments keep their defaults from SessionOptions.
    this->start({.rows = start.rows, .cols = start.cols, .environment = start.environment,
                 .errorOutputApart = start.errorOutputApart});
}

std::vector<std::string> TerminalSession::workDirEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(workDir_)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order; sorting lets tests compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

void TerminalSession::sendKeys(std::string_view bytes) { writeToMaster(bytes); }

void TerminalSession::sendSignal(int signalNumber) {
    // Once reaped, the process number may belong to another process, so it must not be signalled
    // any more.
    if (child_ <= 0 || ended_) throw std::logic_error("no running program to signal");
    if (kill(child_, signalNumber) != 0) throwSystemError("kill");
}

void TerminalSession::signalForeground(int signalNumber) {
    if (master_ < 0) throw std::logic_error("the terminal is not open");
    const pid_t group = tcgetpgrp(master_);
    if (group <= 0) throwSystemError("tcgetpgrp");
    // A negative number addresses the whole group: -4321 reaches each process in group 4321.
    if (kill(-group, signalNumber) != 0) throwSystemError("kill");
}

pid_t TerminalSession::foregroundGroup() const { return master_ >= 0 ? tcgetpgrp(master_) : -1; }

void TerminalSession::resize(int rows, int cols) {
    if (master_ < 0) throw std::logic_error("the terminal is not open");
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    if (ioctl(master_, TIOCSWINSZ, &size) != 0) throwSystemError("TIOCSWINSZ");
    // The emulator follows the kernel before any more output is read, so what the program redraws
    // lands on a screen of the new size. Output still unread from before is shown at the new size
    // as well.
    screen_->resize(rows, cols);
    rows_ = rows;
    cols_ = cols;
}

void TerminalSession::hangUp() {
    if (master_ < 0) return;
    // Output still waiting would be lost with the close, so it is read first. With master_ at -1
    // later pumps read nothing, and a second hangUp() does nothing.
    drain();
    close(master_);
    master_ = -1;
}

void TerminalSession::writeAsAnotherProgram(std::string_view bytes) {
    if (slave_ < 0) throw std::logic_error("the terminal is not open");
    while (!bytes.empty()) {
        const ssize_t written = write(slave_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            throwSystemError("write to the terminal's slave side");
        }
        // A write may take part of the bytes; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

void TerminalSession::setModes(const termios& modes) {
    // TCSANOW applies the modes at once, without waiting for output that nobody is reading at this
    // moment.
    if (slave_ < 0 || tcsetattr(slave_, TCSANOW, &modes) != 0) throwSystemError("tcsetattr");
}

bool TerminalSession::stopped() const {
    if (child_ <= 0 || ended_) return false;
    std::ifstream stat("/proc/" + std::to_string(child_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The state follows the command name, which is in parentheses.
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'T';
}

testing::AssertionResult TerminalSession::waitFor(const std::function<bool()>& predicate, std::string_view what,
                                                  Timeout patience) {
    const std::chrono::milliseconds timeout = patience.value_or(defaultTimeout);
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Asked before the deadline is looked at, so a condition that already holds succeeds even
        // with a timeout of 0.
        if (predicate()) return testing::AssertionSuccess();
        if (reap(false)) {
            // Nothing can change once the last output has been read.
            drain();
            // The last output may be just what the predicate waits for, so it is asked once more
            // after the drain.
            if (predicate()) return testing::AssertionSuccess();
            return testing::AssertionFailure() << "the program ended (" << describeEnd() << ") before: " << what
                                               << "\n" << screenDump();
        }
        if (Clock::now() >= deadline) {
            return testing::AssertionFailure() << "timed out after " << timeout.count() << " ms waiting for: " << what
                                               << "\n" << screenDump();
        }
        pump(remainingUntil(deadline));
    }
}

int TerminalSession::waitExit(Timeout timeout) {
    if (child_ <= 0) throw std::logic_error("no program was started");
    const auto deadline = Clock::now() + timeout.value_or(defaultTimeout);
    // If the end was recorded earlier, this returns the same status at once.
    while (!reap(false)) {
        if (Clock::now() >= deadline) {
            kill(child_, SIGKILL);
            reap(true);
            drain();
            // reap() has just stored 137, that is 128 + 9 for SIGKILL; -1 replaces it to mark the
            // timeout, while endSignal_ stays 9.
            exitStatus_ = -1;
            return exitStatus_;
        }
        pump(remainingUntil(deadline));
    }
    drain();
    return exitStatus_;
}

int TerminalSession::waitExitUnread(std::chrono::milliseconds timeout) {
    if (child_ <= 0) throw std::logic_error("no program was started");
    const auto deadline = Clock::now() + timeout;
    while (!reap(false)) {
        if (Clock::now() >= deadline) {
            kill(child_, SIGKILL);
            reap(true);
            exitStatus_ = -1;
            return exitStatus_;
        }
        pollfd ended{childEnd_, POLLIN, 0};
        // Watches the program's end and leaves the terminal alone. Without a pidfd the count is 0,
        // and poll becomes a plain sleep of at most one slice.
        poll(&ended, childEnd_ >= 0 ? 1 : 0, static_cast<int>(remainingUntil(deadline).count()));
    }
    return exitStatus_;
}

void TerminalSession::readOutputFor(std::chrono::milliseconds duration) {
    const auto deadline = Clock::now() + duration;
    while (Clock::now() < deadline) {
        if (reap(false)) {
            drain();
            return;
        }
        pump(remainingUntil(deadline));
    }
}

// Asking also reaps a program that has ended, so its status is recorded from then on.
bool TerminalSession::running() { return child_ > 0 && !reap(false); }

std::string TerminalSession::describeEnd() const {
    if (child_ <= 0) return "not started";
    if (!ended_) return "still running";
    // Tested before the signal, because a timeout leaves SIGKILL in endSignal_ too and would read
    // as an ordinary death by signal.
    if (exitStatus_ == -1) return "killed after the timeout";
    if (endSignal_ != 0) return std::string("ended by signal ") + std::to_string(endSignal_) + " (" + strsignal(endSignal_) + ")";
    return "exit status " + std::to_string(exitStatus_);
}

const TerminalScreen& TerminalSession::screen() const {
    if (screen_ == nullptr) throw std::logic_error("no program was started");
    return *screen_;
}

std::string TerminalSession::lineText(int line, Trim trim) const { return screen().lineText(line, trim); }

char32_t TerminalSession::cellChar(int line, int col) const { return screen().cellChar(line, col); }

CellColors TerminalSession::cellColors(int line, int col) const { return screen().cellColors(line, col); }

CursorState TerminalSession::cursor() const { return screen().cursor(); }

bool TerminalSession::cellShows(int line, int col, PcColours colours) const {
    // The whole of CellColors is compared, so a cell with the right colours that is bold, blinking
    // or reversed does not match.
    return cellColors(line, col) == pcColors(colours.foreground, colours.background);
}

// A default CellColors has -1 for both colours and no rendition: the terminal's own look.
bool TerminalSession::cellInOwnColours(int line, int col) const { return cellColors(line, col) == CellColors{}; }

std::string TerminalSession::cellColoursText(int line, int col) const {
    return testing::PrintToString(cellColors(line, col));
}

testing::AssertionResult TerminalSession::leftAsFound() {
    // The signal is known only after a reap, so waitExit() or another wait belongs before this
    // check.
    if (endedBySignal()) return testing::AssertionFailure() << describeEnd();
    return sameModes(modesAtStart(), modesNow());
}

termios TerminalSession::modesNow() const {
    termios modes{};
    // Asked through the harness's slave descriptor, which is why it still works after the program
    // has ended.
    if (slave_ < 0 || tcgetattr(slave_, &modes) != 0) throwSystemError("tcgetattr");
    return modes;
}

bool TerminalSession::pump(std::chrono::milliseconds timeout) {
    std::array<pollfd, 2> watch = {pollfd{.fd = master_, .events = POLLIN, .revents = 0},
                                   pollfd{.fd = ended_ ? -1 : childEnd_, .events = POLLIN, .revents = 0}};
    const int ready = poll(watch.data(), watch.size(), static_cast<int>(timeout.count()));
    if (ready < 0 && errno != EINTR) throwSystemError("poll");
    // False also when the program's end alone woke the poll; the callers then find out through
    // reap().
    if (ready <= 0 || master_ < 0 || (watch[0].revents & POLLIN) == 0) return false;
    bool readSomething = false;
    std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t got = read(master_, buffer.data(), buffer.size());
        if (got > 0) {
            output_.append(buffer.data(), static_cast<size_t>(got));
            screen_->feed(std::string_view(buffer.data(), static_cast<size_t>(got)));
            readSomething = true;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        break;  // EAGAIN: all read for now; EIO or 0: no writer left
    }
    // Comes after the feeding, since that is what produces the answers; a program that waits for
    // one gets it here.
    flushReplies();
    return readSomething;
}

void TerminalSession::drain() {
    // A timeout of 0 takes what is there without waiting, and the loop ends at the first pump that
    // reads nothing.
    while (pump(0ms)) {
    }
}

void TerminalSession::flushReplies() {
    while (!pendingReplies_.empty() && master_ >= 0) {
        const ssize_t written = write(master_, pendingReplies_.data(), pendingReplies_.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return;  // the terminal's input is full; sent at the next pump
        }
        // Removes just the part that was sent, so the rest goes out later in the right order.
        pendingReplies_.erase(0, static_cast<size_t>(written));
    }
}

void TerminalSession::writeToMaster(std::string_view bytes) {
    if (master_ < 0) throw std::logic_error("the terminal is not open");
    // One deadline covers the whole call, however many partial writes it takes.
    const auto deadline = Clock::now() + 10s;
    while (!bytes.empty()) {
        const ssize_t written = write(master_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<size_t>(written));
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EINTR) throwSystemError("write to the terminal");
        if (Clock::now() >= deadline) throw std::runtime_error("the program does not read its keys");
        // The input queue is full: keep reading the program's output, which
        // it may be blocked on, until it takes more keys.
        pump(pollSlice);
        if (reap(false)) throw std::runtime_error("the program ended before it read its keys");
    }
}

bool TerminalSession::reap(bool block) {
    // waitpid gives a status once only, so the first result is kept and later calls are answered
    // from it.
    if (ended_) return true;
    if (child_ <= 0) return false;
    int status = 0;
    pid_t got;
    do {
        got = waitpid(child_, &status, block ? 0 : WNOHANG);
    } while (got < 0 && errno == EINTR);
    // With WNOHANG the result is 0 while the program runs. A stopped program counts as running, as
    // waitpid is not asked about stops.
    if (got != child_) return false;
    ended_ = true;
    if (WIFSIGNALED(status)) {
        endSignal_ = WTERMSIG(status);
        // SIGTERM, 15, gives 143, as a shell reports it. A program may also exit with 143 by
        // itself; endSignal_ tells the two apart.
        exitStatus_ = 128 + endSignal_;
    } else {
        exitStatus_ = WEXITSTATUS(status);
    }
    return true;
}

PseudoTerminal openPseudoTerminal(int rows, int cols) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    PseudoTerminal terminal;
    // The size is set as the terminal is opened, so a program finds it in place from its first
    // look.
    if (openpty(&terminal.master, &terminal.slave, nullptr, nullptr, &size) != 0) throwSystemError("openpty");
    return terminal;
}

}  // namespace e2e
