#pragma once

class Console;
class Printer;
class ShownTables;
class StatementFaults;

// The program's entry: sets the colours, then runs calculation cycles until
// the user declines another. Returns at the normal end; a run-time error or a
// break ends it by throwing ProgramEnd. `shownTables`, if any, is told of
// each table shown on the screen.
void runProgram(Console& console, Printer& printer, StatementFaults& faults,
                ShownTables* shownTables = nullptr);
