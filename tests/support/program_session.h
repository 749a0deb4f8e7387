#pragma once

// The real program running on a screen of its own, as the end-to-end checks
// see it on every system: keys typed, the screen's cells, colours and
// cursor read back, the exit status, the files of its work folder. On Unix a
// pseudo-terminal read by libvterm (terminal_session.h), on Windows a
// pseudoconsole (tests/windows/harness/console_session.h). A check written
// against this class runs on both.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue_colours.h"

namespace e2e {

using namespace std::chrono_literals;

struct CursorState {
    int line = 1;  // 1-based
    int col = 1;   // 1-based
    bool visible = true;

    bool operator==(const CursorState&) const = default;
};
inline void PrintTo(const CursorState& cursor, std::ostream* out) {
    *out << "{line " << cursor.line << ", col " << cursor.col << (cursor.visible ? ", visible" : ", hidden") << "}";
}

enum class Trim { none, trailingBlanks };

// How long a wait may take; none is the session's own patience, which is
// longer where programs start and draw slowly (wine).
using Timeout = std::optional<std::chrono::milliseconds>;

// What the checks that run on every system say about the start.
struct ProgramStart {
    // Set over the session's base environment, in UTF-8; an empty optional
    // removes the variable.
    std::map<std::string, std::optional<std::string>> environment{};
    int rows = 25;
    int cols = 80;
    // The program's standard error goes to a file of the session, read by
    // errorOutput(), instead of the screen.
    bool errorOutputApart = true;
};

class ProgramSession {
public:
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;
    virtual ~ProgramSession() = default;

    // Starts the program under test; throws std::runtime_error when it cannot.
    virtual void startProgram(const ProgramStart& start) = 0;

    // The program's current folder, fresh for the session and removed at its end.
    virtual const std::filesystem::path& workDir() const = 0;
    std::filesystem::path workPath(std::string_view name) const { return workDir() / name; }
    // A file of the work folder as the printer setting names it.
    std::string workPathText(std::string_view name) const { return workPath(name).string(); }
    // Names of the entries in the work folder, sorted.
    virtual std::vector<std::string> workDirEntries() const = 0;
    // What the program wrote to its standard error when it went apart.
    virtual std::string errorOutput() const = 0;

    // Types an ASCII text, key by key as a user would: CR is Enter, BS is
    // Backspace.
    virtual void typeText(std::string_view text) = 0;
    // The break key (Ctrl+\).
    virtual void pressBreakKey() = 0;
    // A new window size, as a user resizing the window.
    virtual void resize(int rows, int cols) = 0;

    // Reads the screen until the predicate holds. Fails early, once the last
    // picture has been read, when the program has ended. On failure the
    // message holds the screen and the cursor.
    virtual testing::AssertionResult waitFor(const std::function<bool()>& predicate, std::string_view what,
                                             Timeout timeout = {}) = 0;
    // Waits until the line, trailing blanks trimmed, is exactly the text.
    testing::AssertionResult waitForLine(int line, std::string_view text, Timeout timeout = {});
    testing::AssertionResult waitForCursor(int line, int col, Timeout timeout = {});
    // Waits for the program's end; its exit status, or -1 after the timeout,
    // when the session has ended the program. The last picture is read.
    virtual int waitExit(Timeout timeout = {}) = 0;
    virtual bool running() = 0;
    virtual std::string describeEnd() const = 0;

    // The screen as last read. Lines and columns count from 1.
    virtual int rows() const = 0;
    virtual int cols() const = 0;
    virtual std::string lineText(int line, Trim trim) const = 0;
    virtual char32_t cellChar(int line, int col) const = 0;
    virtual CursorState cursor() const = 0;
    // Whether a cell shows these PC colours, plainly (no other rendition).
    virtual bool cellShows(int line, int col, PcColours colours) const = 0;
    // Whether a cell is in the terminal's or console's own colours, as the
    // program found them.
    virtual bool cellInOwnColours(int line, int col) const = 0;
    // A cell's colours as this system tells them, for failure messages.
    virtual std::string cellColoursText(int line, int col) const = 0;
    // All lines, trailing blanks trimmed, joined by line ends.
    std::string screenText() const;
    // The screen with line numbers and the cursor, for failure messages.
    std::string screenDump() const;

    // Whether the program's end gave the terminal or console back as the
    // program found it (its modes; on Unix, and no signal ended it).
    virtual testing::AssertionResult leftAsFound() = 0;

protected:
    ProgramSession() = default;
    // Whether there is a screen to read (a program was started).
    virtual bool hasScreen() const = 0;
};

// The whole content of a file; empty optional when it does not exist.
std::optional<std::string> readFileBytes(const std::filesystem::path& path);

}  // namespace e2e
