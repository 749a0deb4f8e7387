#pragma once

// The checks that compare a running program, on any system, with the
// dialogue's pictures, and the steps that answer its prompts and questions.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue_colours.h"
#include "dialogue_pictures.h"
#include "reported_fault.h"
#include "program_session.h"
#include "road_texts.h"

namespace e2e {

// Whether the session shows the screen, line by line; a failure names the
// lines that differ.
testing::AssertionResult screenIs(const ProgramSession& session, const Screen& expected);
// Waits for the whole screen and the cursor; on failure tells which lines
// differ and where the cursor is, then shows the screen.
testing::AssertionResult waitForScreen(ProgramSession& session, const Screen& expected, CursorState cursor,
                                       std::string_view what);
// Waits until the line, as shown (trailing blanks too), begins with the text.
testing::AssertionResult lineStartsWith(ProgramSession& session, int line, const std::string& start,
                                        std::string_view what, Timeout timeout = {});
// Whether the cells from column `first` to `last` of a line show these colours.
testing::AssertionResult cellsAre(const ProgramSession& session, int line, int first, int last, PcColours colours);
// The same for colours as one system tells them: whether `shows` holds of
// each cell (line, column); `expected` tells the colours for a failure.
testing::AssertionResult cellsMatch(const ProgramSession& session, int line, int first, int last,
                                    const std::function<bool(int, int)>& shows, const std::string& expected);
testing::AssertionResult allCellsAre(const ProgramSession& session, PcColours colours);

// Waits for the prompt of value `index` (0 to 4) on its line, with the
// cursor after it, then types the value and Enter.
testing::AssertionResult typeAtPrompt(ProgramSession& session, int index, std::string_view value);
// The values typed in order, each at its prompt.
testing::AssertionResult enterValues(ProgramSession& session, const std::vector<std::string>& values);
// Waits for a question on line 25 with the cursor after it, then types the
// answer and Enter.
testing::AssertionResult answerQuestion(ProgramSession& session, const std::string& question,
                                        std::string_view answer);

// Where the cursor stands after the end: on a fresh line under the last
// picture, which moved up by one line (see afterTheEnd).
inline constexpr CursorState cursorAfterTheEnd{screenLines, 1, true};
// The program's end as the user sees it, once it has ended: the picture
// moved up by the fresh line, the cursor visible on that line, and the
// terminal or console given back as the program found it.
testing::AssertionResult endedShowing(ProgramSession& session, const Screen& picture);
// Whether a whole line is in the terminal's or console's own colours.
testing::AssertionResult lineInOwnColours(const ProgramSession& session, int line);
// Whether, after the end, the picture's cells that are left (lines 1 to 24)
// show these colours, and the fresh line the terminal's or console's own.
testing::AssertionResult allCellsAfterTheEndAre(const ProgramSession& session, PcColours colours);

// Keys pressed at the first prompt in chunks, each with what the entry shows
// once it is taken; then Enter as given, the road's other values, the
// confirmation accepted, and the one-row table of the cost the entry made
// (at most the saving of year 0). The break key ends the session. The
// presses are the system's own key codes or key events.
struct KeyChunk {
    std::function<void()> press;
    std::string echo;
};
void expectKeysAtFirstPrompt(ProgramSession& session, const std::vector<KeyChunk>& chunks,
                             const std::function<void()>& pressEnter, const std::string& cost);

// A printer fault at the print offer's S, after the table: the exit status
// is the error number; the run-time error report stands on line 23 under
// the table scrolled up by the answer's and the report's line ends, at one
// of the printer operations allowed, in its own colours; the reason is told
// on standard error after the end.
void expectPrinterFaultReported(ProgramSession& session, const Screen& table, int errorNumber,
                                const std::vector<int>& positions);

}  // namespace e2e
