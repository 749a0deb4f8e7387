#pragma once

// The sessions shared out over worker processes, every jobs-th session to a
// worker, and their results gathered into totals.

#include <map>

#include "session_runner.h"
#include "soak_options.h"

namespace soak {

struct Totals {
    int sessions = 0;
    long keys = 0;
    int crashes = 0, hangs = 0, modesNotRestored = 0, strayFiles = 0, sanitizerReports = 0, unknownStatuses = 0;
    int byBreakKey = 0, bySignal = 0, byProgram = 0, printingSessions = 0;
    long reportsPrinted = 0;
    std::map<int, int> statuses;

    void add(const SessionResult& r) {
        ++sessions;
        keys += r.keysSent;
        crashes += r.crash;
        hangs += r.hang;
        modesNotRestored += r.modesNotRestored;
        strayFiles += r.strayFiles;
        sanitizerReports += r.sanitizerReport;
        unknownStatuses += r.unknownStatus;
        byBreakKey += r.endedByBreakKey;
        bySignal += r.endedBySignal;
        byProgram += r.endedByProgram;
        printingSessions += r.reportsPrinted > 0;
        reportsPrinted += r.reportsPrinted;
        ++statuses[r.status];
    }
    int failures() const { return crashes + hangs + modesNotRestored + strayFiles + sanitizerReports + unknownStatuses; }
};

// Runs the sessions the options ask for (or the one replayed) in
// options.jobs worker processes and adds up their results.
Totals runAll(const Options& options);

}  // namespace soak
