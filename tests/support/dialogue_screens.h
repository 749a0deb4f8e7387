#pragma once

// The checks that compare a running session with the dialogue's pictures,
// and the steps that answer its prompts and questions.

#include <string>
#include <string_view>
#include <vector>

#include "dialogue_pictures.h"
#include "road_texts.h"
#include "terminal_session.h"

namespace e2e {

// Where the terminal's cursor stands after the end (see afterTheEnd).
inline constexpr CursorState cursorAfterTheEnd{screenLines, 1, true};
// Whether, after the end, the picture's cells that are left (lines 1 to 24)
// show these colours, and the fresh line the terminal's own.
testing::AssertionResult allCellsAfterTheEndAre(const TerminalSession& session, const CellColors& colors);

// Whether the session shows the screen, line by line; a failure names the
// lines that differ.
testing::AssertionResult screenIs(const TerminalSession& session, const Screen& expected);
// Waits for the whole screen and the cursor; on failure tells which lines
// differ and where the cursor is, then shows the screen.
testing::AssertionResult waitForScreen(TerminalSession& session, const Screen& expected, CursorState cursor,
                                       std::string_view what);
// Waits until the line, as shown (trailing blanks too), begins with the text.
testing::AssertionResult lineStartsWith(TerminalSession& session, int line, const std::string& start,
                                        std::string_view what, std::chrono::milliseconds timeout = 10s);
// Whether the cells from column `first` to `last` of a line show these colours.
testing::AssertionResult cellsAre(const TerminalSession& session, int line, int first, int last,
                                  const CellColors& colors);
testing::AssertionResult allCellsAre(const TerminalSession& session, const CellColors& colors);

// Waits for the prompt of value `index` (0 to 4) on its line, with the
// cursor after it, then types the value and Enter.
testing::AssertionResult typeAtPrompt(TerminalSession& session, int index, std::string_view value);
// The values typed in order, each at its prompt.
testing::AssertionResult enterValues(TerminalSession& session, const std::vector<std::string>& values);
// Waits for a question on line 25 with the cursor after it, then types the
// answer and Enter.
testing::AssertionResult answerQuestion(TerminalSession& session, const std::string& question,
                                        std::string_view answer);

// The program ended without a signal and gave the terminal its modes back.
testing::AssertionResult terminalGivenBack(const TerminalSession& session);
// The program ended within the time as the break ends it: status 0, the
// terminal's modes back, the cursor visible and no error report shown.
testing::AssertionResult endedAsByTheBreak(TerminalSession& session, std::chrono::milliseconds timeout = 10s);

// The five values, each with Enter, of a saving that is negative and never
// reaches the cost: years 0 to 100, a report of 118 lines.
inline const std::string hundredAndOneRows = "1000\r0\r100\r300\r0\r";
// The whole report of that long table as the program prints it to a plain
// file without a break: what a report cut short must be a prefix of. Made
// once, by a session of its own.
const std::string& longTableReport();

}  // namespace e2e
