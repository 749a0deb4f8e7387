#pragma once

class Console;
class Printer;
class StatementFaults;

// The program's entry: sets the colours, then runs calculation cycles until
// the user declines another. Returns at the normal end; a run-time error or a
// break ends it by throwing ProgramEnd.
void runProgram(Console& console, Printer& printer, StatementFaults& faults);
