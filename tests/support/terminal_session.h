#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef PAYBACK_BINARY
#define PAYBACK_BINARY "payback"
#endif

namespace e2e {

using namespace std::chrono_literals;

// The terminal colour index that shows a PC colour: the PC numbers its
// colours blue-green-red, the terminal red-green-blue; bit 3 is bright on both.
int pcToAnsi(int pcColor);

// What the terminal shows of one cell's colours and rendition. Colours are
// palette indices; -1 is the terminal's default colour, -2 an RGB colour
// that is no palette entry.
struct CellColors {
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;

    bool operator==(const CellColors&) const = default;
};
void PrintTo(const CellColors& colors, std::ostream* out);

// Plain colours in terminal indices for a PC foreground on a PC background.
CellColors pcColors(int pcForeground, int pcBackground);

struct CursorState {
    int line = 1;  // 1-based
    int col = 1;   // 1-based
    bool visible = true;

    bool operator==(const CursorState&) const = default;
};
void PrintTo(const CursorState& cursor, std::ostream* out);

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

enum class Trim { none, trailingBlanks };

// A program running in a pseudo-terminal whose output is read by libvterm,
// as a user's terminal emulator would show it. The session owns a fresh
// work directory, the program's current directory, removed at the end.
//
// The harness keeps its own descriptor of the terminal's slave side open, so
// the terminal and its modes outlive the program and its last output can be
// read after it has ended.
class TerminalSession {
public:
    TerminalSession();
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Starts the program; throws std::runtime_error when it cannot.
    void start(const SessionOptions& options = {});

    const std::filesystem::path& workDir() const { return workDir_; }
    std::filesystem::path workPath(std::string_view name) const { return workDir_ / name; }
    // Names of the entries in the work directory, sorted.
    std::vector<std::string> workDirEntries() const;

    // Input: bytes as the terminal sends them for typed keys.
    void sendKeys(std::string_view bytes);
    void sendSignal(int signalNumber);
    // Sends a signal to the terminal's foreground process group, as the
    // terminal's own signal keys do.
    void signalForeground(int signalNumber);
    // The terminal's foreground process group, -1 when it cannot be told.
    pid_t foregroundGroup() const;
    // A new window size: the kernel sends SIGWINCH to the program.
    void resize(int rows, int cols);
    // Closes the terminal's master side, as a terminal window closed by the user.
    void hangUp();
    // Bytes written to the terminal by another program (a shell), shown as
    // the program's are.
    void writeAsAnotherProgram(std::string_view bytes);
    // Sets the terminal's modes, as another program (a shell) would.
    void setModes(const termios& modes);
    // Whether the program is stopped (by SIGSTOP, say).
    bool stopped() const;

    // Reads the terminal until the predicate holds. Fails early, once the
    // output has been read to its end, when the program has ended. On
    // failure the message holds the screen and the cursor.
    testing::AssertionResult waitFor(const std::function<bool()>& predicate, std::string_view what,
                                     std::chrono::milliseconds timeout = 10s);
    // Waits until the line, trailing blanks trimmed, is exactly the text.
    testing::AssertionResult waitForLine(int line, std::string_view text,
                                         std::chrono::milliseconds timeout = 10s);
    testing::AssertionResult waitForCursor(int line, int col, std::chrono::milliseconds timeout = 10s);

    // Waits for the program's end while reading its output. The exit status,
    // 128 + the signal when a signal ended it, or -1 after the timeout, when
    // the program has been killed.
    int waitExit(std::chrono::milliseconds timeout = 10s);
    // The same wait without reading the terminal, as a terminal that has
    // stopped taking output: what the program writes stays unread.
    int waitExitUnread(std::chrono::milliseconds timeout = 10s);
    // Reads the terminal for the given time, or until the program has ended
    // and its last output has been read.
    void readOutputFor(std::chrono::milliseconds duration);
    bool running();
    bool endedBySignal() const { return endSignal_ != 0; }
    int endSignal() const { return endSignal_; }
    std::string describeEnd() const;

    // The screen. Lines and columns count from 1.
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    std::string lineText(int line, Trim trim = Trim::none) const;
    char32_t cellChar(int line, int col) const;
    CellColors cellColors(int line, int col) const;
    CursorState cursor() const;
    // All lines, trailing blanks trimmed, joined by line ends.
    std::string screenText() const;
    // The screen with line numbers and the cursor, for failure messages.
    std::string screenDump() const;

    // The terminal modes just before the program started, and now.
    const termios& modesAtStart() const { return modesAtStart_; }
    termios modesNow() const;

    // Every byte the program wrote to the terminal.
    const std::string& output() const { return output_; }
    // What the program wrote to its standard error when it went apart.
    std::string errorOutput() const;

private:
    static int onSetTermProp(VTermProp prop, VTermValue* value, void* user);
    static void onTerminalReply(const char* bytes, size_t length, void* user);

    // Reads what the program wrote, waiting at most the timeout for the
    // first bytes; true when something was read.
    bool pump(std::chrono::milliseconds timeout);
    void drain();
    void flushReplies();
    void writeToMaster(std::string_view bytes);
    bool reap(bool block);
    VTermScreenCell cellAt(int line, int col) const;
    int paletteIndex(const VTermColor& color, bool background) const;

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
    bool cursorVisible_ = true;
    termios modesAtStart_{};
    std::string output_;
    std::string pendingReplies_;
    VTerm* vterm_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermState* state_ = nullptr;
    VTermScreenCallbacks callbacks_{};
};

// Appends the UTF-8 bytes of one character.
void appendUtf8(std::string& out, char32_t c);

// The whole content of a file; empty optional when it does not exist.
std::optional<std::string> readFileBytes(const std::filesystem::path& path);

// The process number a printer command wrote, ended by a newline, to the
// file `name` of the session's work directory, once it is there.
std::optional<pid_t> commandPid(TerminalSession& session, const std::string& name);

}  // namespace e2e
