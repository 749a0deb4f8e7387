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

namespace console_e2e {

using namespace std::chrono_literals;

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

// The keys that type an ASCII text: each character with its own key and
// Shift where the keyboard needs it; CR is Enter, BS is Backspace.
std::vector<Key> keysOf(std::string_view text);

struct CursorState {
    int line = 1;  // 1-based, in the visible window
    int col = 1;
    bool visible = true;

    bool operator==(const CursorState&) const = default;
};
void PrintTo(const CursorState& cursor, std::ostream* out);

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

// The screen, line by line, in UTF-8, and the cell attributes.
struct ConsolePicture {
    int rows = 0;
    int cols = 0;
    std::vector<CHAR_INFO> cells;  // rows x cols, line by line
    CursorState cursor{};
};

// A program running in a pseudoconsole. The session owns a fresh work
// folder, the program's current folder, removed at the end. The harness
// attaches itself to the program's console, so it can read the screen after
// the program has ended: the console lives as long as the session.
//
// One session at a time per test process: a process has one console.
class ConsoleSession {
public:
    ConsoleSession();
    ~ConsoleSession();
    ConsoleSession(const ConsoleSession&) = delete;
    ConsoleSession& operator=(const ConsoleSession&) = delete;

    // Starts the program; throws std::runtime_error when it cannot.
    void start(const SessionOptions& options);

    const std::filesystem::path& workDir() const { return workDir_; }
    std::filesystem::path workPath(std::string_view name) const { return workDir_ / name; }
    // Names of the entries in the work folder, sorted.
    std::vector<std::string> workDirEntries() const;

    // Input: each key pressed and released, in order.
    void press(const Key& key);
    void press(const std::vector<Key>& keys);
    void type(std::string_view text) { press(keysOf(text)); }
    // A new size of the pseudoconsole, as a user resizing the window.
    void resize(int rows, int cols);

    // Reads the console until the predicate holds. Fails early, once the
    // last picture has been read, when the program has ended. On failure the
    // message holds the screen and the cursor.
    testing::AssertionResult waitFor(const std::function<bool()>& predicate, std::string_view what,
                                     std::chrono::milliseconds timeout = 20s);
    testing::AssertionResult waitForLine(int line, std::string_view text, std::chrono::milliseconds timeout = 20s);
    testing::AssertionResult waitForCursor(int line, int col, std::chrono::milliseconds timeout = 20s);

    // Waits for the program's end; its exit status, or -1 after the timeout,
    // when the program has been ended by the harness. The last picture is
    // read once it has ended.
    int waitExit(std::chrono::milliseconds timeout = 20s);
    bool running() const;
    std::string describeEnd() const;

    // The screen as last read. Lines and columns count from 1.
    int rows() const { return picture_.rows; }
    int cols() const { return picture_.cols; }
    std::string lineText(int line, bool trimTrailingBlanks = false) const;
    wchar_t cellChar(int line, int col) const;
    WORD cellAttribute(int line, int col) const;
    CursorState cursor() const { return picture_.cursor; }
    // All lines, trailing blanks trimmed, joined by line ends.
    std::string screenText() const;
    // The screen with line numbers and the cursor, for failure messages.
    std::string screenDump() const;
    // Reads the console again.
    void refresh();

    // The console's modes and cursor as the program found them, and now.
    const ConsoleState& stateAtStart() const { return stateAtStart_; }
    ConsoleState stateNow() const;

    // What the program wrote to its standard error when it went apart.
    std::string errorOutput() const;

    // The bytes the pseudoconsole sent to its terminal so far.
    std::size_t terminalBytes() const;

private:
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

    std::filesystem::path workDir_;
    HPCON console_ = nullptr;
    HANDLE inputWrite_ = INVALID_HANDLE_VALUE;  // the terminal side of the pseudoconsole's input
    HANDLE outputRead_ = INVALID_HANDLE_VALUE;  // and of its output, drained by a thread
    HANDLE drainThread_ = nullptr;
    HANDLE process_ = nullptr;
    HANDLE consoleIn_ = INVALID_HANDLE_VALUE;
    HANDLE consoleOut_ = INVALID_HANDLE_VALUE;
    mutable CRITICAL_SECTION outputLock_{};
    std::size_t outputBytes_ = 0;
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

// The whole content of a file; empty optional when it does not exist.
std::optional<std::string> readFileBytes(const std::filesystem::path& path);

// A path the way Windows names it: a path of the machine that runs wine
// (/work/...) lives on wine's drive Z:.
std::filesystem::path windowsPath(std::string_view path);

}  // namespace console_e2e
