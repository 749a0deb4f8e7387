#pragma once

// Thrown to unwind to the program's entry once the end has been decided: the
// normal end, a user break or a run-time error report. The entry runs the end
// steps of the screen and exits with this status.
struct ProgramEnd {
    int exitStatus;
    bool byBreak = false;  // the end asked for by a user break
};
