/*
 * Recognises the program's screens from the cells and the cursor, and turns failed waits into
 * exceptions. The predicates only look at what the session has read so far; waitForPrompt() hands
 * one to waitFor(), then settles so that the rest of an update is read before the caller goes on.
 */
#include "screen_waits.h"

#include <stdexcept>

namespace bench {
bool promptAtCursor(const e2e::TerminalSession& session, std::string_view prompt) {
    const e2e::CursorState cursor = session.cursor();
    const std::string expected = std::string(prompt) + "? ";
    // With a prompt of 10 characters, expected has 12; a cursor in column 20 puts its first
    // character in column 8. A result below 1 means the text cannot fit left of the cursor.
    const int first = cursor.col - static_cast<int>(expected.size());
    if (!cursor.visible || first < 1) return false;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (session.cellChar(cursor.line, first + static_cast<int>(i)) != static_cast<char32_t>(expected[i])) {
            return false;
        }
    }
    // A key already echoed under or after the cursor makes the prompt count as not waiting.
    for (int col = cursor.col; col <= session.cols(); ++col) {
        if (session.cellChar(cursor.line, col) != U' ') return false;
    }
    return true;
}

bool titleScreenComplete(const e2e::TerminalSession& session) {
    const e2e::CursorState cursor = session.cursor();
    if (cursor.line != e2e::firstPromptLine || !promptAtCursor(session, texts::numberPrompts[0])) return false;
    for (std::size_t i = 0; i < texts::titleLines.size(); ++i) {
        if (session.lineText(static_cast<int>(i) + 1, e2e::Trim::trailingBlanks) != texts::titleLines[i]) return false;
    }
    return true;
}

void require(const testing::AssertionResult& reached) {
    if (!reached) throw std::runtime_error(reached.message());
}

void settle(e2e::TerminalSession& session, std::chrono::milliseconds quiet) {
    // A wait for something that never comes reads all the output meanwhile.
    [[maybe_unused]] const testing::AssertionResult ignored =
        session.waitFor([] { return false; }, "the terminal to go quiet", quiet);
}

void waitForPrompt(e2e::TerminalSession& session, std::string_view prompt) {
    require(session.waitFor([&] { return promptAtCursor(session, prompt); },
                            "the prompt \"" + std::string(prompt) + "\" at the cursor"));
    settle(session, std::chrono::milliseconds(25));
}

}  // namespace bench
