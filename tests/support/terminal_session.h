#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "program_session.h"
#include "terminal_screen.h"

#ifndef PAYBACK_BINARY
#define PAYBACK_BINARY "payback"
#endif

namespace e2e {

using namespace std::chrono_literals;

struct SessionOptions {
    std::string binary = PAYBACK_BINARY;
    std::vector<std::string> arguments{};
    int rows = 25;
    int cols = 80;
    // Set over the session's base environment (TERM=xterm-256color,
    // LANG=C.UTF-8, PATH, HOME = the work directory, and the sanitizer
    // settings of the test process); an empty optional removes the variable.
    std::map<std::string, std::optional<std::string>> environment{};
    // The largest file the program may write (RLIMIT_FSIZE), set in the
    // program's process only; none when empty.
    std::optional<rlim_t> fileSizeLimit{};
    // The largest address space of the program (RLIMIT_AS), in bytes.
    std::optional<rlim_t> addressSpaceLimit{};
    // The window size the kernel reports (lines, columns), when it is not the
    // terminal's own: a serial line reports 0x0.
    std::optional<std::pair<int, int>> reportedSize{};
    // The program's standard error goes to a file of the session, read by
    // errorOutput(), instead of the terminal: for tests of the picture that
    // what the program tells on standard error after its end would move.
    bool errorOutputApart = false;
};

// Whether two terminal modes are the same, field by field, and a readable
// account of their differences for a failure message.
testing::AssertionResult sameModes(const termios& expected, const termios& actual);

// A program running in a pseudo-terminal whose output is read by libvterm,
// as a user's terminal emulator would show it. The session owns a fresh
// work directory, the program's current directory, removed at the end.
//
// The harness keeps its own descriptor of the terminal's slave side open, so
// the terminal and its modes outlive the program and its last output can be
// read after it has ended.
class TerminalSession final : public ProgramSession {
public:
    TerminalSession();
    ~TerminalSession() override;

    // Starts the program; throws std::runtime_error when it cannot.
    void start(const SessionOptions& options = {});
    // The program under test (PAYBACK_BINARY), its standard error apart when told.
    void startProgram(const ProgramStart& start) override;

    const std::filesystem::path& workDir() const override { return workDir_; }
    // Names of the entries in the work directory, sorted.
    std::vector<std::string> workDirEntries() const override;

    // Input: bytes as the terminal sends them for typed keys.
    void sendKeys(std::string_view bytes);
    // ASCII text is its own bytes; the break key is the byte 1Ch.
    void typeText(std::string_view text) override { sendKeys(text); }
    void pressBreakKey() override { sendKeys("\x1C"); }
    void sendSignal(int signalNumber);
    // Sends a signal to the terminal's foreground process group, as the
    // terminal's own signal keys do.
    void signalForeground(int signalNumber);
    // The terminal's foreground process group, -1 when it cannot be told.
    pid_t foregroundGroup() const;
    // A new window size: the kernel sends SIGWINCH to the program.
    void resize(int rows, int cols) override;
    // Closes the terminal's master side, as a terminal window closed by the user.
    void hangUp();
    // Bytes written to the terminal by another program (a shell), shown as
    // the program's are.
    void writeAsAnotherProgram(std::string_view bytes);
    // Sets the terminal's modes, as another program (a shell) would.
    void setModes(const termios& modes);
    // Whether the program is stopped (by SIGSTOP, say).
    bool stopped() const;

    // Reads the terminal until the predicate holds (10 s unless told); the
    // program's end is seen once its output has been read to its end.
    testing::AssertionResult waitFor(const std::function<bool()>& predicate, std::string_view what,
                                     Timeout timeout = {}) override;

    // Waits for the program's end while reading its output. The exit status,
    // 128 + the signal when a signal ended it, or -1 after the timeout, when
    // the program has been killed.
    int waitExit(Timeout timeout = {}) override;
    // The same wait without reading the terminal, as a terminal that has
    // stopped taking output: what the program writes stays unread.
    int waitExitUnread(std::chrono::milliseconds timeout = 10s);
    // Reads the terminal for the given time, or until the program has ended
    // and its last output has been read.
    void readOutputFor(std::chrono::milliseconds duration);
    bool running() override;
    bool endedBySignal() const { return endSignal_ != 0; }
    int endSignal() const { return endSignal_; }
    std::string describeEnd() const override;

    // The screen. Lines and columns count from 1.
    int rows() const override { return rows_; }
    int cols() const override { return cols_; }
    std::string lineText(int line, Trim trim = Trim::none) const override;
    char32_t cellChar(int line, int col) const override;
    CellColors cellColors(int line, int col) const;
    CursorState cursor() const override;
    bool cellShows(int line, int col, PcColours colours) const override;
    bool cellInOwnColours(int line, int col) const override;
    std::string cellColoursText(int line, int col) const override;
    // No signal ended the program, and the terminal has its modes back.
    testing::AssertionResult leftAsFound() override;

    // The terminal modes just before the program started, and now.
    const termios& modesAtStart() const { return modesAtStart_; }
    termios modesNow() const;

    // Every byte the program wrote to the terminal.
    const std::string& output() const { return output_; }
    // What the program wrote to its standard error when it went apart.
    std::string errorOutput() const override;

protected:
    bool hasScreen() const override { return screen_ != nullptr; }

private:
    const TerminalScreen& screen() const;

    // Reads what the program wrote, waiting at most the timeout for the
    // first bytes; true when something was read.
    bool pump(std::chrono::milliseconds timeout);
    void drain();
    void flushReplies();
    void writeToMaster(std::string_view bytes);
    bool reap(bool block);

    std::filesystem::path workDir_;
    std::filesystem::path errorPath_;  // beside the work directory
    int rows_ = 25;
    int cols_ = 80;
    int master_ = -1;
    int slave_ = -1;
    pid_t child_ = -1;
    int childEnd_ = -1;  // pidfd of the program, readable once it has ended
    bool ended_ = false;
    int exitStatus_ = -1;
    int endSignal_ = 0;
    termios modesAtStart_{};
    std::string output_;
    std::string pendingReplies_;
    std::unique_ptr<TerminalScreen> screen_;
};

// A pseudo-terminal of the test's own, its window size set; throws
// std::runtime_error when none can be had.
struct PseudoTerminal {
    int master = -1;
    int slave = -1;
};
PseudoTerminal openPseudoTerminal(int rows, int cols);

// The process number a printer command wrote, ended by a newline, to the
// file `name` of the session's work directory, once it is there.
std::optional<pid_t> commandPid(TerminalSession& session, const std::string& name);

}  // namespace e2e
