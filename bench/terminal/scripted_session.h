#pragma once

#include "screen_picture.h"

#include <string>
#include <vector>

namespace bench {

// One step of the script: the keys of one typed line, and the prompt the
// program then waits at (empty: the program ends).
struct ScriptStep {
    std::string keys;
    std::string prompt;
    std::string kind;  // what the step leads to, to sum the bytes by
};

// Ten calculation cycles: a 101-row table (1000, 0, 100, 300, 0), an entry
// of 44 characters that wraps at column 80, an "n" at the confirmation, two
// printed reports, edited entries, and the end at the last continue offer.
std::vector<ScriptStep> tenCycleScript();
int cyclesIn(const std::vector<ScriptStep>& script);

// The screen at one wait, and the program's output up to it.
struct Frame {
    ScreenPicture picture;
    std::size_t outputEnd = 0;
    std::string kind;
};

struct ScriptedRun {
    std::vector<Frame> frames;  // the title screen at start, then one per step
    std::string output;         // every byte the program wrote to the terminal
    long peakResidentKiB = -1;  // VmHWM just before the last key, -1 when unknown
    long childrenMaxRssKiB = -1;  // getrusage(RUSAGE_CHILDREN) after the program was reaped
    std::size_t printedBytes = 0;
    int exitStatus = -1;
};

// Runs the script in an 80x25 pseudo-terminal, the printed reports going to
// a file in the session's work directory.
ScriptedRun runScript(const std::string& binary, const std::vector<ScriptStep>& script);

}  // namespace bench
