/*
 * Measures in milliseconds how long a program takes from its start to its first complete screen,
 * with a new session for each run. The clock is steady, so changes of the system time do not
 * distort a run.
 */
#include "start_up.h"

#include "screen_waits.h"

#include <chrono>
#include <functional>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

double timeToScreen(const e2e::SessionOptions& options, const std::function<bool(const e2e::TerminalSession&)>& shown,
                    const std::string& keysToEnd) {
    e2e::TerminalSession session;  // its work directory is made before the clock starts
    const auto start = Clock::now();
    session.start(options);
    const testing::AssertionResult reached = session.waitFor([&] { return shown(session); }, "the first screen");
    // Taken before the check and the shutdown, so that neither counts in the time.
    const auto end = Clock::now();
    require(reached);
    if (!keysToEnd.empty()) session.sendKeys(keysToEnd);
    session.waitExit();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

}  // namespace

std::vector<double> paybackStartUpTimes(const std::string& binary, int runs) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        // The program waits for input at its title screen, so a key has to end it; /bin/echo ends
        // by itself and gets none.
        times.push_back(timeToScreen({.binary = binary}, titleScreenComplete, "\x1c"));
    }
    return times;
}

std::vector<double> echoStartUpTimes(int runs) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        times.push_back(timeToScreen(
            {.binary = "/bin/echo", .arguments = {"ready"}},
            [](const e2e::TerminalSession& session) { return session.lineText(1, e2e::Trim::trailingBlanks) == "ready"; },
            ""));
    }
    return times;
}

}  // namespace bench
