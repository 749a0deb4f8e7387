#pragma once

// A Windows console program run in a pseudoconsole of its own, as a user at
// a console window meets it: the harness reads the console's cells and
// attributes back, types whole key events into its input and gives the exit
// status. It works the same on Windows and under wine.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "program_session.h"

namespace console_e2e {

using namespace std::chrono_literals;
using e2e::CursorState;
using e2e::Timeout;
using e2e::readFileBytes;
using e2e::Trim;

// One key as the console delivers it: the virtual-key code, the character
// it gives (0 for none) and the control keys held with it.
struct Key {
    WORD virtualKey = 0;
    wchar_t character = 0;
    DWORD controlState = 0;
};
void PrintTo(const Key& key, std::ostream* out);

namespace keys {
inline constexpr Key enter{VK_RETURN, L'\r', 0};
inline constexpr Key backspace{VK_BACK, L'\b', 0};
inline constexpr Key escape{VK_ESCAPE, 0x1B, 0};
inline constexpr Key left{VK_LEFT, 0, ENHANCED_KEY};
inline constexpr Key right{VK_RIGHT, 0, ENHANCED_KEY};
inline constexpr Key up{VK_UP, 0, ENHANCED_KEY};
inline constexpr Key home{VK_HOME, 0, ENHANCED_KEY};
inline constexpr Key del{VK_DELETE, 0, ENHANCED_KEY};
inline constexpr Key tab{VK_TAB, L'\t', 0};
inline constexpr Key f1{VK_F1, 0, 0};
inline constexpr Key f10{VK_F10, 0, 0};
inline constexpr Key ctrlC{'C', 0x03, LEFT_CTRL_PRESSED};
inline constexpr Key ctrlH{'H', 0x08, LEFT_CTRL_PRESSED};
// Ctrl and the key left of Enter on a US keyboard: the file separator 1Ch.
inline constexpr Key ctrlBackslash{VK_OEM_5, 0x1C, LEFT_CTRL_PRESSED};
inline constexpr Key altX{'X', L'x', LEFT_ALT_PRESSED};
}  // namespace keys

// The attribute of a cell in these colours.
WORD attributeOf(e2e::PcColours colours);

// The keys that type an ASCII text: each character with its own key and
// Shift where the keyboard needs it; CR is Enter, BS is Backspace.
std::vector<Key> keysOf(std::string_view text);

// The console modes and the cursor's shape, as a program finds and must leave them.
struct ConsoleState {
    DWORD inputMode = 0;
    DWORD outputMode = 0;
    WORD attributes = 0;
    DWORD cursorSize = 0;
    bool cursorVisible = false;

    bool operator==(const ConsoleState&) const = default;
};
void PrintTo(const ConsoleState& state, std::ostream* out);

struct SessionOptions {
    std::filesystem::path program;
    std::vector<std::wstring> arguments{};
    int rows = 25;
    int cols = 80;
    // Set over the test's own environment; an empty optional removes the variable.
    std::map<std::wstring, std::optional<std::wstring>> environment{};
    // The program's standard error goes to a file of the session, read by
    // errorOutput(), instead of the console.
    bool errorOutputApart = false;
};

// The visible window as last read: its cells, line by line, and the cursor.
struct ConsolePicture {
    int rows = 0;
    int cols = 0;
    std::vector<CHAR_INFO> cells;  // rows x cols, line by line
    CursorState cursor{};  // in the visible window
};

// A program running in a pseudoconsole. The session owns a fresh work
// folder, the program's current folder, removed at the end. The harness
// attaches itself to the program's console, so it can read the screen after
// the program has ended: the console lives as long as the session.
//
// One session at a time per test process: a process has one console.
class ConsoleSession final : public e2e::ProgramSession {
public:
    // The program that startProgram starts, when there is one.
    explicit ConsoleSession(std::filesystem::path programUnderTest = {});
    ~ConsoleSession() override;

    // Starts the program; throws std::runtime_error when it cannot.
    void start(const SessionOptions& options);
    void startProgram(const e2e::ProgramStart& start) override;

    const std::filesystem::path& workDir() const override { return workDir_; }
    // Names of the entries in the work folder, sorted.
    std::vector<std::string> workDirEntries() const override;

    // Input: each key pressed and released, in order.
    void press(const Key& key);
    void press(const std::vector<Key>& keys);
    void type(std::string_view text) { press(keysOf(text)); }
    void typeText(std::string_view text) override { type(text); }
    // Ctrl+\.
    void pressBreakKey() override;
    // A new size of the pseudoconsole, as a user resizing the window.
    void resize(int rows, int cols) override;

    // Reads the console until the predicate holds (20 s unless told: wine
    // starts and draws slowly).
    testing::AssertionResult waitFor(const std::function<bool()>& predicate, std::string_view what,
                                     Timeout timeout = {}) override;

    // Waits for the program's end; its exit status, or -1 after the timeout,
    // when the program has been ended by the harness. The last picture is
    // read once it has ended.
    int waitExit(Timeout timeout = {}) override;
    bool running() override { return processRunning(); }
    std::string describeEnd() const override;

    // The screen as last read. Lines and columns count from 1.
    int rows() const override { return picture_.rows; }
    int cols() const override { return picture_.cols; }
    std::string lineText(int line, Trim trim = Trim::none) const override;
    char32_t cellChar(int line, int col) const override;
    WORD cellAttribute(int line, int col) const;
    CursorState cursor() const override { return picture_.cursor; }
    bool cellShows(int line, int col, e2e::PcColours colours) const override;
    bool cellInOwnColours(int line, int col) const override;
    std::string cellColoursText(int line, int col) const override;
    // Reads the console again.
    void refresh();

    // The console's modes and cursor as the program found them, and now.
    const ConsoleState& stateAtStart() const { return stateAtStart_; }
    ConsoleState stateNow() const;
    // The console's modes, colours and cursor as the program found them, and
    // its window the size the session gave it.
    testing::AssertionResult leftAsFound() override;

    // What the program wrote to its standard error when it went apart.
    std::string errorOutput() const override;

protected:
    bool hasScreen() const override { return picture_.rows > 0; }

private:
    bool processRunning() const;
    struct StandardHandles {
        HANDLE input = INVALID_HANDLE_VALUE;
        HANDLE output = INVALID_HANDLE_VALUE;
        HANDLE error = INVALID_HANDLE_VALUE;
    };
    static DWORD WINAPI drainOutput(void* self);
    // A program in the pseudoconsole, with these standard handles when given.
    PROCESS_INFORMATION createProcess(const std::filesystem::path& program, const std::vector<std::wstring>& arguments,
                                      const std::map<std::wstring, std::optional<std::wstring>>& settings,
                                      const StandardHandles* standard);
    const CHAR_INFO& cellAt(int line, int col) const;
    std::filesystem::path errorPath() const;  // beside the work folder
    void attach(DWORD processId);
    void closeConsole();

    std::filesystem::path programUnderTest_;
    std::filesystem::path workDir_;
    int windowRows_ = 0;  // as the session set them
    int windowCols_ = 0;
    HPCON console_ = nullptr;
    HANDLE inputWrite_ = INVALID_HANDLE_VALUE;  // the terminal side of the pseudoconsole's input
    // and of its output, drained by a thread: the harness reads the console itself
    HANDLE outputRead_ = INVALID_HANDLE_VALUE;
    HANDLE drainThread_ = nullptr;
    HANDLE process_ = nullptr;
    HANDLE consoleIn_ = INVALID_HANDLE_VALUE;
    HANDLE consoleOut_ = INVALID_HANDLE_VALUE;
    ConsoleState stateAtStart_{};
    ConsolePicture picture_{};
    bool ended_ = false;
    DWORD exitStatus_ = 0;
    bool killed_ = false;
};

// UTF-16 text as UTF-8.
std::string utf8(std::wstring_view text);
// UTF-8 text as UTF-16.
std::wstring utf16(std::string_view text);

// A path the way Windows names it: a path of the machine that runs wine
// (/work/...) lives on wine's drive Z:.
std::filesystem::path windowsPath(std::string_view path);

}  // namespace console_e2e
