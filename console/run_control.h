#pragma once

#include "console/numeric_types.h"
#include "console/run_time_error.h"

// What the devices and the arithmetic need from the program's control: the
// break check and the run-time error report. The console implements it.
class RunControl {
public:
    virtual ~RunControl() = default;
    // Ends the program as its normal end does when a break is pending.
    virtual void checkBreak() = 0;
    // Looks for a break as checkBreak does, without acting on it: true when
    // checkBreak would end the program.
    virtual bool breakPending() = 0;
    // Writes the run-time error report and ends the program.
    [[noreturn]] virtual void raiseRuntimeError(RunTimeError error, ProgramPosition position) = 0;
    // A device operation of the statement at this position begins: a fault
    // that no check of its own reports (memory running out) is reported there.
    virtual void enterStatement(ProgramPosition position) { (void)position; }
};
