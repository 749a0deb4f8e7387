#pragma once

// One session of the real program in a pseudo-terminal: its steps sent, its
// end brought about, and what it left checked.

#include <functional>
#include <string>
#include <vector>

#include "session_plan.h"
#include "soak_options.h"

namespace soak {

struct SessionResult {
    int session = 0;
    long keysSent = 0;
    int status = -1;
    bool endedByProgram = false;
    bool endedByBreakKey = false;
    bool endedBySignal = false;
    int reportsPrinted = 0;  // begun, at least their first byte
    // Failures.
    bool crash = false;
    bool hang = false;
    bool modesNotRestored = false;
    bool strayFiles = false;
    bool sanitizerReport = false;
    bool unknownStatus = false;
    std::string account;  // what went wrong, for the log

    bool failed() const { return crash || hang || modesNotRestored || strayFiles || sanitizerReport || unknownStatus; }
};

// Where a session's steps come from: the planner, or an earlier session's log.
using NextSteps = std::function<std::vector<Step>(int keysLeft, Question waiting, const std::string& typed)>;

// Runs session `index`: starts the program, sends the steps until the keys
// are sent or the program ends, ends it by the setup's way, and checks the
// end, the status, the terminal modes, the work directory and the output
// for sanitizer reports. `stepLog` receives the steps as they were sent.
SessionResult runSession(const Options& options, int index, const SessionSetup& setup, const NextSteps& next,
                         std::string& stepLog);

}  // namespace soak
