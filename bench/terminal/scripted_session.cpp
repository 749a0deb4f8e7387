/*
 * Plays a fixed dialogue of ten calculation cycles against the program and records the screen
 * after each step. tenCycleScript() flattens the cycles table into steps, each pairing the keys to
 * send with the prompt that must follow. runScript() starts the program, waits for the first
 * prompt, then sends one step at a time and takes a frame once its prompt has appeared. The step
 * with an empty prompt ends the program, and the memory figures are taken around it: one just
 * before its keys, the other after the exit.
 */
#include "scripted_session.h"

#include "screen_waits.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace bench {
namespace {

// One pass through the dialogue; valuesAgain is used only when confirmation is "n" or "N".
struct Cycle {
    std::vector<std::string> values;  // the five typed lines, Backspaces (7Fh) and all
    std::string confirmation;         // "n" asks for the values again
    std::vector<std::string> valuesAgain;
    std::string printAnswer;
    std::string continueAnswer;
};

// In the edited entries, "150000" with two Backspaces leaves 1500, and "4100" with three leaves 4,
// which "000" makes 4000. That literal is split in two because a hex escape takes in all hex
// digits that follow it. Only the last cycle answers "N" to the continue offer, which ends the
// script.
const std::vector<Cycle> cycles = {
    // A saving that falls every year: all 101 rows.
    {{"1000", "0", "100", "300", "0"}, "", {}, "N", "S"},
    // The first entry runs past column 80 onto the next line.
    {{"10000 U$S as quoted by the installer, 2024", "8", "3000", "1500", "5"}, "", {}, "N", "S"},
    // Wrong values, typed again, then printed.
    {{"2500", "7.5", "1200", "400", "3"}, "n", {"2500", "7", "1200", "400", "3"}, "S", "S"},
    // No cost: a single row.
    {{"0", "5", "800", "200", "2"}, "", {}, "N", "S"},
    // Typing mistakes erased with Backspace.
    {{"150000\x7f\x7f", "10", "4100\x7f\x7f\x7f" "000", "2500", "7"}, "", {}, "N", "S"},
    {{"50000", "6", "9000", "4000", "4"}, "S", {}, "S", "S"},
    {{"1E4", "&H0A", "3000", "1500", "5"}, "", {}, "no", "S"},
    {{"7500", "5", "2000", "900", "8"}, "", {}, "N", "S"},
    {{"20000", "3", "5000", "2000", "0"}, "", {}, "N", "S"},
    {{"3000", "9.5", "1000", "600", "6"}, "", {}, "N", "N"},
};

// Value i leads to prompt i + 1, as the first prompt is already on the screen; the last value
// leads to the confirmation.
void addEntry(std::vector<ScriptStep>& script, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const bool last = i + 1 == values.size();
        script.push_back({values[i] + "\r", last ? texts::confirmation : texts::numberPrompts[i + 1],
                          last ? "entry to the confirmation" : "entry to the next prompt"});
    }
}

// Searches /proc for a process whose parent is this one and returns its peak resident size in KiB,
// or -1 when none is found.
long residentPeakOfChild() {
    // The session's program is this process's only child while the script runs.
    const std::string parent = std::to_string(getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Only the entries named by digits alone are processes.
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return std::isdigit(c) != 0; })) continue;
        // A process that ended since the listing has no status to open; the loop then reads
        // nothing and isChild stays false.
        std::ifstream status(entry.path() / "status");
        std::string line;
        bool isChild = false;
        long peak = -1;
        while (std::getline(status, line)) {
            // The number follows a tab, which stol skips.
            if (line.rfind("PPid:", 0) == 0) isChild = std::stol(line.substr(5)) == std::stol(parent);
            if (line.rfind("VmHWM:", 0) == 0) peak = std::stol(line.substr(6));
        }
        if (isChild && peak >= 0) return peak;
    }
    return -1;
}

}  // namespace

// A plain cycle gives eight steps: five values, the confirmation, the print offer and the continue
// offer. The one with "n" gives fourteen, so the whole script has 86.
std::vector<ScriptStep> tenCycleScript() {
    std::vector<ScriptStep> script;
    for (const Cycle& cycle : cycles) {
        addEntry(script, cycle.values);
        if (cycle.confirmation == "n" || cycle.confirmation == "N") {
            script.push_back({cycle.confirmation + "\r", texts::numberPrompts[0], "confirmation to the title screen"});
            addEntry(script, cycle.valuesAgain);
            script.push_back({"\r", texts::printOffer, "confirmation to the table"});
        } else {
            script.push_back({cycle.confirmation + "\r", texts::printOffer, "confirmation to the table"});
        }
        const bool prints = cycle.printAnswer == "S" || cycle.printAnswer == "s";
        script.push_back({cycle.printAnswer + "\r", texts::continueOffer,
                          prints ? "printed report to the continue offer" : "print offer to the continue offer"});
        const bool again = cycle.continueAnswer == "S" || cycle.continueAnswer == "s";
        script.push_back({cycle.continueAnswer + "\r", again ? texts::numberPrompts[0] : std::string(),
                          again ? "continue offer to the title screen" : "the end"});
    }
    return script;
}

// Nine continue offers lead back to the title screen, and the first cycle needs none, hence 1 + 9
// = 10. A return through "n" has another kind and is not counted.
int cyclesIn(const std::vector<ScriptStep>& script) {
    return 1 + static_cast<int>(std::count_if(script.begin(), script.end(), [](const ScriptStep& step) {
               return step.kind == "continue offer to the title screen";
           }));
}

ScriptedRun runScript(const std::string& binary, const std::vector<ScriptStep>& script) {
    e2e::TerminalSession session;
    const std::filesystem::path printerFile = session.workPath("printer.prn");
    session.start({.binary = binary, .environment = {{"PAYBACK_PRINTER", printerFile.string()}}});

    ScriptedRun run;
    const auto snapshot = [&](const std::string& kind) {
        run.frames.push_back(Frame{.picture = pictureOf(session), .outputEnd = session.output().size(), .kind = kind});
    };
    waitForPrompt(session, texts::numberPrompts[0]);
    snapshot("start to the title screen");
    for (const ScriptStep& step : script) {
        // Read before the keys go out, because a program that has ended no longer shows its memory
        // in /proc.
        if (step.prompt.empty()) run.peakResidentKiB = residentPeakOfChild();
        session.sendKeys(step.keys);
        if (step.prompt.empty()) {
            run.exitStatus = session.waitExit();
        } else {
            waitForPrompt(session, step.prompt);
        }
        snapshot(step.kind);
    }
    // exitStatus is still -1 when no step had an empty prompt.
    if (run.exitStatus < 0) throw std::runtime_error("the script does not end the program");
    rusage usage{};
    // Counts only children already waited for, so it must follow waitExit(). It is the largest of
    // all children this process has reaped, earlier runs included.
    if (getrusage(RUSAGE_CHILDREN, &usage) == 0) run.childrenMaxRssKiB = usage.ru_maxrss;
    run.output = session.output();
    if (const auto printed = e2e::readFileBytes(printerFile)) run.printedBytes = printed->size();
    return run;
}

}  // namespace bench
