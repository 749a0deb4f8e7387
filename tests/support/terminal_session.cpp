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

[[noreturn]] void throwSystemError(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}


std::chrono::milliseconds remainingUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return std::clamp(left, 0ms, std::chrono::milliseconds(pollSlice));
}

std::filesystem::path makeWorkDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/payback-e2e-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throwSystemError("mkdtemp " + pattern);
    return pattern;
}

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
    for (const auto& [name, value] : options.environment) variables[name] = value;
    std::vector<std::string> result;
    for (const auto& [name, value] : variables) {
        if (value) result.push_back(name + "=" + *value);
    }
    return result;
}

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
    for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &defaultAction, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace

int pcToAnsi(int pcColor) {
    static constexpr std::array<int, 8> ansiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};
    return ansiOfPc[static_cast<std::size_t>(pcColor & 7)] + (pcColor & 8);
}

CellColors pcColors(int pcForeground, int pcBackground) {
    return CellColors{.fg = pcToAnsi(pcForeground), .bg = pcToAnsi(pcBackground)};
}

void PrintTo(const CellColors& colors, std::ostream* out) {
    *out << "{fg " << colors.fg << ", bg " << colors.bg << (colors.bold ? ", bold" : "")
         << (colors.blink ? ", blink" : "") << (colors.reverse ? ", reverse" : "") << "}";
}

void PrintTo(const CursorState& cursor, std::ostream* out) {
    *out << "{line " << cursor.line << ", col " << cursor.col << (cursor.visible ? ", visible" : ", hidden")
         << "}";
}

testing::AssertionResult sameModes(const termios& expected, const termios& actual) {
    std::ostringstream differences;
    const auto compare = [&differences](const char* field, unsigned long want, unsigned long got) {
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

void appendUtf8(std::string& out, char32_t c) {
    const auto add = [&out](unsigned value) { out.push_back(static_cast<char>(value)); };
    const auto code = static_cast<unsigned>(c);
    if (code < 0x80) {
        add(code);
    } else if (code < 0x800) {
        add(0xC0 | (code >> 6));
        add(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        add(0xE0 | (code >> 12));
        add(0x80 | ((code >> 6) & 0x3F));
        add(0x80 | (code & 0x3F));
    } else {
        add(0xF0 | (code >> 18));
        add(0x80 | ((code >> 12) & 0x3F));
        add(0x80 | ((code >> 6) & 0x3F));
        add(0x80 | (code & 0x3F));
    }
}

std::optional<std::string> readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<pid_t> commandPid(TerminalSession& session, const std::string& name) {
    std::optional<pid_t> pid;
    session.waitFor(
        [&] {
            const std::string text = readFileBytes(session.workPath(name)).value_or("");
            if (!text.ends_with('\n')) return false;
            pid = static_cast<pid_t>(std::stol(text));
            return true;
        },
        "the printer command's process number");
    return pid;
}

TerminalSession::TerminalSession() : workDir_(makeWorkDir()), errorPath_(workDir_.string() + ".stderr") {}

std::string TerminalSession::errorOutput() const { return readFileBytes(errorPath_).value_or(""); }

TerminalSession::~TerminalSession() {
    if (child_ > 0 && !ended_) {
        kill(child_, SIGKILL);
        reap(true);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    if (childEnd_ >= 0) close(childEnd_);
    if (vterm_ != nullptr) vterm_free(vterm_);
    std::error_code ignored;
    std::filesystem::remove_all(workDir_, ignored);
    std::filesystem::remove(errorPath_, ignored);
}

void TerminalSession::start(const SessionOptions& options) {
    if (child_ > 0) throw std::logic_error("the session has already started a program");
    rows_ = options.rows;
    cols_ = options.cols;

    vterm_ = vterm_new(rows_, cols_);
    vterm_set_utf8(vterm_, 1);
    vterm_output_set_callback(vterm_, &TerminalSession::onTerminalReply, this);
    screen_ = vterm_obtain_screen(vterm_);
    state_ = vterm_obtain_state(vterm_);
    // An xterm has an alternate screen; a program that leaves it at its end
    // takes its last screen with it, and the tests must see that.
    vterm_screen_enable_altscreen(screen_, 1);
    callbacks_.settermprop = &TerminalSession::onSetTermProp;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
    // Bold stays bold: colour indices are reported as the program sent them.
    vterm_state_set_bold_highbright(state_, 0);

    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.reportedSize ? options.reportedSize->first : rows_);
    size.ws_col = static_cast<unsigned short>(options.reportedSize ? options.reportedSize->second : cols_);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throwSystemError("openpty");
    setCloseOnExec(master_);
    setCloseOnExec(slave_);
    if (fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK) != 0) throwSystemError("fcntl O_NONBLOCK");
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
        _exit(127);
    }
    child_ = pid;
    // Lets the waits wake up at the program's end, not only at its output.
    // (glibc 2.36 declares pidfd_open without C linkage, so the system call is made directly.)
    childEnd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    close(execReport[1]);
    int failure = 0;
    ssize_t got;
    do {
        got = read(execReport[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    close(execReport[0]);
    if (got > 0) {
        reap(true);
        errno = failure;
        throwSystemError("cannot start " + options.binary);
    }
}

std::vector<std::string> TerminalSession::workDirEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(workDir_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void TerminalSession::sendKeys(std::string_view bytes) { writeToMaster(bytes); }

void TerminalSession::sendSignal(int signalNumber) {
    if (child_ <= 0 || ended_) throw std::logic_error("no running program to signal");
    if (kill(child_, signalNumber) != 0) throwSystemError("kill");
}

void TerminalSession::signalForeground(int signalNumber) {
    if (master_ < 0) throw std::logic_error("the terminal is not open");
    const pid_t group = tcgetpgrp(master_);
    if (group <= 0) throwSystemError("tcgetpgrp");
    if (kill(-group, signalNumber) != 0) throwSystemError("kill");
}

pid_t TerminalSession::foregroundGroup() const { return master_ >= 0 ? tcgetpgrp(master_) : -1; }

void TerminalSession::resize(int rows, int cols) {
    if (master_ < 0) throw std::logic_error("the terminal is not open");
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    if (ioctl(master_, TIOCSWINSZ, &size) != 0) throwSystemError("TIOCSWINSZ");
    vterm_set_size(vterm_, rows, cols);
    rows_ = rows;
    cols_ = cols;
}

void TerminalSession::hangUp() {
    if (master_ < 0) return;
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
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

void TerminalSession::setModes(const termios& modes) {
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
                                                  std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (predicate()) return testing::AssertionSuccess();
        if (reap(false)) {
            // Nothing can change once the last output has been read.
            drain();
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

testing::AssertionResult TerminalSession::waitForLine(int line, std::string_view text,
                                                      std::chrono::milliseconds timeout) {
    return waitFor([&] { return lineText(line, Trim::trailingBlanks) == text; },
                   "line " + std::to_string(line) + " to read \"" + std::string(text) + "\"", timeout);
}

testing::AssertionResult TerminalSession::waitForCursor(int line, int col, std::chrono::milliseconds timeout) {
    return waitFor(
        [&] {
            const CursorState now = cursor();
            return now.line == line && now.col == col;
        },
        "the cursor at line " + std::to_string(line) + ", column " + std::to_string(col), timeout);
}

int TerminalSession::waitExit(std::chrono::milliseconds timeout) {
    if (child_ <= 0) throw std::logic_error("no program was started");
    const auto deadline = Clock::now() + timeout;
    while (!reap(false)) {
        if (Clock::now() >= deadline) {
            kill(child_, SIGKILL);
            reap(true);
            drain();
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

bool TerminalSession::running() { return child_ > 0 && !reap(false); }

std::string TerminalSession::describeEnd() const {
    if (child_ <= 0) return "not started";
    if (!ended_) return "still running";
    if (exitStatus_ == -1) return "killed after the timeout";
    if (endSignal_ != 0) return std::string("ended by signal ") + std::to_string(endSignal_) + " (" + strsignal(endSignal_) + ")";
    return "exit status " + std::to_string(exitStatus_);
}

std::string TerminalSession::lineText(int line, Trim trim) const {
    std::string text;
    for (int col = 1; col <= cols_; ++col) {
        const VTermScreenCell cell = cellAt(line, col);
        if (cell.chars[0] == 0) {
            text.push_back(' ');
        } else {
            for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
                appendUtf8(text, static_cast<char32_t>(cell.chars[i]));
            }
        }
        if (cell.width > 1) col += cell.width - 1;
    }
    if (trim == Trim::trailingBlanks) text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

char32_t TerminalSession::cellChar(int line, int col) const {
    const VTermScreenCell cell = cellAt(line, col);
    return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
}

CellColors TerminalSession::cellColors(int line, int col) const {
    const VTermScreenCell cell = cellAt(line, col);
    return CellColors{.fg = paletteIndex(cell.fg, false),
                      .bg = paletteIndex(cell.bg, true),
                      .bold = cell.attrs.bold != 0,
                      .blink = cell.attrs.blink != 0,
                      .reverse = cell.attrs.reverse != 0};
}

CursorState TerminalSession::cursor() const {
    if (state_ == nullptr) throw std::logic_error("no program was started");
    VTermPos position{};
    vterm_state_get_cursorpos(state_, &position);
    return CursorState{.line = position.row + 1, .col = position.col + 1, .visible = cursorVisible_};
}

std::string TerminalSession::screenText() const {
    std::string text;
    for (int line = 1; line <= rows_; ++line) {
        if (line > 1) text += '\n';
        text += lineText(line, Trim::trailingBlanks);
    }
    return text;
}

std::string TerminalSession::screenDump() const {
    if (vterm_ == nullptr) return "(no screen: the program was not started)";
    std::ostringstream dump;
    dump << "screen (" << rows_ << "x" << cols_ << "):\n";
    for (int line = 1; line <= rows_; ++line) {
        dump << (line < 10 ? " " : "") << line << "|" << lineText(line, Trim::trailingBlanks) << "|\n";
    }
    const CursorState now = cursor();
    dump << "cursor: ";
    PrintTo(now, &dump);
    return dump.str();
}

termios TerminalSession::modesNow() const {
    termios modes{};
    if (slave_ < 0 || tcgetattr(slave_, &modes) != 0) throwSystemError("tcgetattr");
    return modes;
}

int TerminalSession::onSetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<TerminalSession*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = value->boolean != 0;
    return 1;
}

void TerminalSession::onTerminalReply(const char* bytes, size_t length, void* user) {
    static_cast<TerminalSession*>(user)->pendingReplies_.append(bytes, length);
}

bool TerminalSession::pump(std::chrono::milliseconds timeout) {
    std::array<pollfd, 2> watch = {pollfd{.fd = master_, .events = POLLIN, .revents = 0},
                                   pollfd{.fd = ended_ ? -1 : childEnd_, .events = POLLIN, .revents = 0}};
    const int ready = poll(watch.data(), watch.size(), static_cast<int>(timeout.count()));
    if (ready < 0 && errno != EINTR) throwSystemError("poll");
    if (ready <= 0 || master_ < 0 || (watch[0].revents & POLLIN) == 0) return false;
    bool readSomething = false;
    std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t got = read(master_, buffer.data(), buffer.size());
        if (got > 0) {
            output_.append(buffer.data(), static_cast<size_t>(got));
            vterm_input_write(vterm_, buffer.data(), static_cast<size_t>(got));
            readSomething = true;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        break;  // EAGAIN: all read for now; EIO or 0: no writer left
    }
    flushReplies();
    return readSomething;
}

void TerminalSession::drain() {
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
        pendingReplies_.erase(0, static_cast<size_t>(written));
    }
}

void TerminalSession::writeToMaster(std::string_view bytes) {
    if (master_ < 0) throw std::logic_error("the terminal is not open");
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
    if (ended_) return true;
    if (child_ <= 0) return false;
    int status = 0;
    pid_t got;
    do {
        got = waitpid(child_, &status, block ? 0 : WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got != child_) return false;
    ended_ = true;
    if (WIFSIGNALED(status)) {
        endSignal_ = WTERMSIG(status);
        exitStatus_ = 128 + endSignal_;
    } else {
        exitStatus_ = WEXITSTATUS(status);
    }
    return true;
}

VTermScreenCell TerminalSession::cellAt(int line, int col) const {
    if (screen_ == nullptr) throw std::logic_error("no program was started");
    if (line < 1 || line > rows_ || col < 1 || col > cols_) {
        throw std::out_of_range("cell " + std::to_string(line) + "," + std::to_string(col) + " is off the screen");
    }
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{.row = line - 1, .col = col - 1}, &cell);
    return cell;
}

int TerminalSession::paletteIndex(const VTermColor& color, bool background) const {
    if (background ? VTERM_COLOR_IS_DEFAULT_BG(&color) : VTERM_COLOR_IS_DEFAULT_FG(&color)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&color)) return color.indexed.idx;
    for (int index = 0; index < 256; ++index) {
        VTermColor entry{};
        vterm_state_get_palette_color(state_, index, &entry);
        vterm_state_convert_color_to_rgb(state_, &entry);
        if (entry.rgb.red == color.rgb.red && entry.rgb.green == color.rgb.green && entry.rgb.blue == color.rgb.blue) {
            return index;
        }
    }
    return -2;
}

}  // namespace e2e
