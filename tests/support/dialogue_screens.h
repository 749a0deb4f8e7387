#pragma once

// The checks of the program in a terminal that only a terminal has: its
// cells' renditions in terminal colours, its modes given back. The checks of
// every system are in program_screens.h.

#include <string>

#include "program_screens.h"
#include "terminal_session.h"

namespace e2e {

// Whether the cells from column `first` to `last` of a line show these colours.
testing::AssertionResult cellsAre(const TerminalSession& session, int line, int first, int last,
                                  const CellColors& colors);
testing::AssertionResult allCellsAre(const TerminalSession& session, const CellColors& colors);
// Whether, after the end, the picture's cells that are left (lines 1 to 24)
// show these colours, and the fresh line the terminal's own.
testing::AssertionResult allCellsAfterTheEndAre(const TerminalSession& session, const CellColors& colors);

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
