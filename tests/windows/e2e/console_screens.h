#pragma once

// The checks that compare payback.exe in a console with the dialogue's
// pictures, and the steps that answer its prompts and questions.

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console_session.h"
#include "dialogue_colours.h"
#include "dialogue_pictures.h"

namespace console_e2e {

using e2e::PcColours;
using e2e::Screen;

// The program under test, with the printer setting given (an empty
// optional leaves it unset) and its standard error apart.
SessionOptions paybackOptions(std::map<std::wstring, std::optional<std::wstring>> environment = {});
// PAYBACK_PRINTER set to a file of the session's work folder.
SessionOptions withPrinterFile(const ConsoleSession& session, std::string_view name = "printed.prn");

// The attribute of a cell in these colours.
WORD attributeOf(PcColours colours);

// Whether the session shows the screen, line by line; a failure names the
// lines that differ.
testing::AssertionResult screenIs(const ConsoleSession& session, const Screen& expected);
// Waits for the whole screen and the cursor.
testing::AssertionResult waitForScreen(ConsoleSession& session, const Screen& expected, CursorState cursor,
                                       std::string_view what);
// Whether the cells from column `first` to `last` of a line have these colours.
testing::AssertionResult cellsAre(const ConsoleSession& session, int line, int first, int last, PcColours colours);
testing::AssertionResult allCellsAre(const ConsoleSession& session, PcColours colours);

// Waits for the prompt of value `index` (0 to 4) on its line, with the
// cursor after it, then types the value and Enter.
testing::AssertionResult typeAtPrompt(ConsoleSession& session, int index, std::string_view value);
testing::AssertionResult enterValues(ConsoleSession& session, const std::vector<std::string>& values);
// Waits for a question on line 25 with the cursor after it, then types the
// answer and Enter.
testing::AssertionResult answerQuestion(ConsoleSession& session, const std::string& question,
                                        std::string_view answer);

// Where the cursor stands after the end: on a fresh line under the last
// picture, which moved up by one line (see e2e::afterTheEnd).
inline constexpr CursorState cursorAfterTheEnd{e2e::screenLines, 1, true};
// The program's end as the user sees it: the picture moved up by the fresh
// line, the cursor on that line, and the console's modes, colours and
// cursor given back.
testing::AssertionResult endedShowing(ConsoleSession& session, const Screen& picture);
// Whether, after the end, the picture's cells that are left (lines 1 to 24)
// have these colours, and the fresh line the console's own.
testing::AssertionResult allCellsAfterTheEndAre(const ConsoleSession& session, PcColours colours);

// The Ctrl+\ key: the break, read from the keyboard.
inline constexpr Key breakKey = keys::ctrlBackslash;

}  // namespace console_e2e
