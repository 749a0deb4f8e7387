#pragma once

// What the program's dialogue looks like from the outside, written out by
// hand beside the road's texts: its screens as the terminal shows them (in
// Unicode), its printed report as the printer receives it (code page 437,
// lines ended by CR LF), and the checks that compare them with a running
// session.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "road_texts.h"
#include "terminal_session.h"

namespace e2e {

// Lines 1 to 25 of a screen; missing lines are blank, trailing blanks do not count.
using Screen = std::vector<std::string>;

constexpr int screenLines = 25;
constexpr int windowLines = 24;  // line 25 never scrolls
constexpr int firstPromptLine = 9;
// A 59-character prompt and "? " leave the typing at column 62.
constexpr int typingColumn = 62;
// The questions stand at line 25, column 10. After the 44-character
// confirmation and "? " typing starts at column 56, after the
// 39-character offers at column 51.
constexpr int questionLine = 25;
constexpr int confirmationTypingColumn = 56;
constexpr int offerTypingColumn = 51;

// The results table on the screen.
extern const Screen tableHead;
extern const std::string tableFoot;
// A row whose numbers fit: the field texts are right-aligned in 3, 7 and 7
// positions between the frame characters.
std::string tableRow(std::string_view year, std::string_view cost, std::string_view saving);

// The title box, two empty lines and the prompts with what was typed at
// them; after fewer than five values, the next prompt waiting.
Screen entryScreen(const std::vector<std::string>& typed);
// The screen with a question and its answer on line 25.
Screen withQuestion(Screen screen, const std::string& question, const std::string& answer = "");
// The scroll window (lines 1 to 24) moved up by that many lines; line 25 stays.
Screen scrolledUp(Screen screen, int times);

// The last picture as a 25-line window shows it once the program has ended:
// the terminal's cursor went to column 1 of a fresh line under the picture,
// which scrolled the whole window by one line, so the picture's line 1 is
// gone and line 25 is empty.
Screen afterTheEnd(Screen picture);
// Where the terminal's cursor then stands.
inline constexpr CursorState cursorAfterTheEnd{screenLines, 1, true};
// Whether, after the end, the picture's cells that are left (lines 1 to 24)
// show these colours, and the fresh line the terminal's own.
testing::AssertionResult allCellsAfterTheEndAre(const TerminalSession& session, const CellColors& colors);

// The run-time error report's text: "Error 6  at pgm-ctr: 416 ".
std::string errorText(int number, int position);

// Whether the session shows the screen, line by line; a failure names the
// lines that differ.
testing::AssertionResult screenIs(const TerminalSession& session, const Screen& expected);
// Waits for the whole screen and the cursor; on failure tells which lines
// differ and where the cursor is, then shows the screen.
testing::AssertionResult waitForScreen(TerminalSession& session, const Screen& expected, CursorState cursor,
                                       std::string_view what);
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

// The printed report in code page 437.
namespace printed {

// The header box, two empty lines, the five labels with the echoes of the
// values and an empty line, every line ended by CR LF.
std::string reportHead(const std::array<std::string, 5>& echoes);
// The four head lines of the table, each ended by CR LF.
std::string tableHead();
// A row whose numbers fit, ended by CR LF.
std::string tableRow(std::string_view year, std::string_view cost, std::string_view saving);
// The foot line, ended by CR LF.
std::string tableFoot();

}  // namespace printed

}  // namespace e2e
