#pragma once

#include "platform/start_memory.h"

#include <string>

class Console;
class Printer;
class ShownTables;
class StatementFaults;

// How the run ended: its exit status and, for a fault of the program itself,
// what it said, to be told once the screen has been given back.
struct RunOutcome {
    int status = 0;
    std::string internalFault;
    bool byBreak = false;  // the run was ended by a user break
};

// The run: the dialogue, until its end, a break, a run-time error report, or
// anything else that stops it. Memory that runs out is reported as the
// run-time error at the statement being run, written with `reserve` given
// back for it. `shownTables`, if any, is told of each table shown.
RunOutcome runToTheEnd(Console& console, Printer& printer, StatementFaults& faults, ReportReserve& reserve,
                       ShownTables* shownTables = nullptr);
