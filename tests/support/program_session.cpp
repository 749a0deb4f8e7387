/*
 * Builds the helpers shared by the session kinds on the virtual calls of ProgramSession: the waits
 * wrap waitFor with a predicate and a description, and the text forms of the screen are put
 * together from lineText and cursor.
 */
#include "program_session.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace e2e {

testing::AssertionResult ProgramSession::waitForLine(int line, std::string_view text, Timeout timeout) {
    return waitFor([&] { return lineText(line, Trim::trailingBlanks) == text; },
                   "line " + std::to_string(line) + " to read \"" + std::string(text) + "\"", timeout);
}

testing::AssertionResult ProgramSession::waitForCursor(int line, int col, Timeout timeout) {
    return waitFor(
        [&] {
            const CursorState now = cursor();
            // Visibility is left out, so a hidden cursor at the right place satisfies the wait.
            return now.line == line && now.col == col;
        },
        "the cursor at line " + std::to_string(line) + ", column " + std::to_string(col), timeout);
}

std::string ProgramSession::screenText() const {
    std::string text;
    for (int line = 1; line <= rows(); ++line) {
        if (line > 1) text += '\n';
        text += lineText(line, Trim::trailingBlanks);
    }
    return text;
}

std::string ProgramSession::screenDump() const {
    // Without a started program there are no rows or cursor to ask for, so this must come first.
    if (!hasScreen()) return "(no screen: the program was not started)";
    std::ostringstream dump;
    dump << "screen (" << rows() << "x" << cols() << "):\n";
    for (int line = 1; line <= rows(); ++line) {
        dump << (line < 10 ? " " : "") << line << "|" << lineText(line, Trim::trailingBlanks) << "|\n";
    }
    dump << "cursor: ";
    PrintTo(cursor(), &dump);
    return dump.str();
}

std::optional<std::string> readFileBytes(const std::filesystem::path& path) {
    // Binary mode keeps CR LF as written, so reports compare byte for byte. An empty file gives an
    // empty string, not an empty optional.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace e2e
