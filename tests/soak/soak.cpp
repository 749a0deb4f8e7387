// A soak of the real program in a pseudo-terminal: many sessions, each sent
// random keys in random chunks (every byte value, the escape sequences of
// common keys, pasted bursts, answers to the questions, resizes) and ended
// at a random moment by the break key or a break signal, unless the program
// ends first. Every session must end in time, not by a signal, with a known
// exit status, the terminal's modes as they were, no file but the printer's
// and no sanitizer report.
//
//   payback_soak [--sessions N] [--keys K] [--seed S] [--first I] [--jobs J]
//                [--binary PATH] [--log-dir DIR] [--end-timeout SECONDS] [--verbose] [--log-all]
//   payback_soak --replay LOG [--binary PATH] [--log-dir DIR]
//
// Session I of seed S draws its keys from the same random sequence; what it
// sends also follows the screen (a question on line 25 is mostly answered),
// so a failing session's log in DIR holds every step as it was sent, and
// --replay LOG sends exactly those steps again.

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "soak_options.h"
#include "worker_pool.h"

namespace {

using soak::Options;
using Clock = std::chrono::steady_clock;

[[noreturn]] void usage(const char* problem) {
    std::fprintf(stderr,
                 "payback_soak: %s\n"
                 "usage: payback_soak [--sessions N] [--keys K] [--seed S] [--first I] [--jobs J]\n"
                 "                    [--binary PATH] [--log-dir DIR] [--end-timeout SECONDS] [--verbose] [--log-all]\n"
                 "       payback_soak --replay LOG [--binary PATH] [--log-dir DIR]\n",
                 problem);
    std::exit(2);
}

long long numberArgument(const char* name, const char* text, long long low) {
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < low) {
        usage((std::string("bad value for ") + name + ": " + text).c_str());
    }
    return value;
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--verbose" || name == "--log-all") {
            (name == "--verbose" ? options.verbose : options.logAll) = true;
            continue;
        }
        if (i + 1 >= argc) usage(("missing value after " + std::string(name)).c_str());
        const char* value = argv[++i];
        if (name == "--sessions") {
            options.sessions = static_cast<int>(numberArgument("--sessions", value, 1));
        } else if (name == "--keys") {
            options.maxKeys = static_cast<int>(numberArgument("--keys", value, 0));
        } else if (name == "--seed") {
            options.seed = static_cast<std::uint64_t>(numberArgument("--seed", value, 0));
        } else if (name == "--first") {
            options.first = static_cast<int>(numberArgument("--first", value, 0));
        } else if (name == "--jobs") {
            options.jobs = static_cast<int>(numberArgument("--jobs", value, 1));
        } else if (name == "--binary") {
            options.binary = value;
        } else if (name == "--log-dir") {
            options.logDir = value;
        } else if (name == "--replay") {
            options.replay = value;
            options.sessions = 1;
        } else if (name == "--end-timeout") {
            options.endTimeout = std::chrono::seconds(numberArgument("--end-timeout", value, 1));
        } else {
            usage(("unknown option " + std::string(name)).c_str());
        }
    }
    if (options.jobs > options.sessions) options.jobs = options.sessions;
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    // A terminal that hangs up must not end the soak itself.
    signal(SIGPIPE, SIG_IGN);
    const auto started = Clock::now();
    soak::Totals totals;
    try {
        totals = soak::runAll(options);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "payback_soak: %s\n", failure.what());
        return 2;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();

    std::string histogram;
    for (const auto& [status, count] : totals.statuses) {
        histogram += (histogram.empty() ? "" : ", ") + std::to_string(status) + ": " + std::to_string(count);
    }
    std::printf(
        "payback_soak: seed %llu, sessions %d (from %d, up to %d keys, %d jobs), keys sent %ld; "
        "crashes %d, hangs %d, modes not restored %d, stray files %d, sanitizer reports %d, other statuses %d; "
        "ended by the break key %d, by a signal %d, by the program %d; reports printed %ld in %d sessions; "
        "exit statuses {%s}; %.1f s\n",
        static_cast<unsigned long long>(options.seed), totals.sessions, options.first, options.maxKeys, options.jobs,
        totals.keys, totals.crashes, totals.hangs, totals.modesNotRestored, totals.strayFiles, totals.sanitizerReports,
        totals.unknownStatuses, totals.byBreakKey, totals.bySignal, totals.byProgram, totals.reportsPrinted,
        totals.printingSessions, histogram.c_str(), seconds);
    const bool allRan = totals.sessions == options.sessions;
    if (!allRan) std::fprintf(stderr, "payback_soak: only %d of %d sessions reported\n", totals.sessions, options.sessions);
    return totals.failures() == 0 && allRan ? 0 : 1;
}

