#pragma once

#include "console/numeric_types.h"
#include "console/run_control.h"

#include <optional>

// The faults of the statement being run, and their check at its end.
class StatementFaults {
public:
    explicit StatementFaults(RunControl& control) : control_(control) {}

    // Rounds to the nearest single into `target`. A value beyond the single
    // range is not stored and leaves error 6 pending.
    void storeSingle(Single& target, Working value);
    // Reports the pending fault, if any, at this statement's position.
    void checkStatement(ProgramPosition position);

    // The number of the pending fault, 0 when none.
    int pendingFault() const { return pendingFault_ ? errorNumber(*pendingFault_) : 0; }

private:
    void noteFault(RunTimeError fault);

    RunControl& control_;
    std::optional<RunTimeError> pendingFault_;
};
