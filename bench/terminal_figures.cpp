// The real program in an 80x25 pseudo-terminal read by libvterm: the bytes
// it writes for a scripted session beside a naive full repaint and the least
// a cell renderer must send, the time a typed key takes to be echoed beside
// cat's, the start-up time and the peak resident memory; then, for several
// terminal types, a census of what each kind of screen update costs.
//
//   terminal_figures [PAYBACK_BINARY]
//   terminal_figures --census [PAYBACK_BINARY]     the census alone

#include "terminal/key_echo.h"
#include "terminal/output_census.h"
#include "terminal/repaint_bytes.h"
#include "terminal/replay_terminal.h"
#include "terminal/scripted_session.h"
#include "terminal/start_up.h"
#include "terminal/statistics.h"
#include "terminal/syscall_census.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int echoKeys = 1000;
constexpr int startUpRuns = 20;

constexpr double boundGoal = 1.3;      // the program's bytes at most this many times the least
constexpr double repaintGoal = 0.2;    // and below this share of the full repaints
constexpr double echoGoal = 2.0;       // the echo's median at most this many times cat's
constexpr double startUpGoalMs = 20.0;
constexpr double memoryGoalKiB = 8 * 1024.0;

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

// Counts matches that do not overlap, since each search resumes past the end of the last match:
// "aa" is found twice in "aaaa". The piece must not be empty, as an empty one matches at the same
// place again and the loop would not end.
std::size_t occurrences(std::string_view text, std::string_view piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + piece.size())) {
        ++count;
    }
    return count;
}

// What the waits of one kind of step add up to. The bound is kept whole and its text's size is the
// divisor of the ratio printed per step; the full and the erasing repaints leave only byte counts.
struct KindTotals {
    int waits = 0;
    std::size_t program = 0;
    std::size_t naive = 0;
    bench::RepaintBytes bound;
    std::size_t erased = 0;
};

// Prints the terminal output figures; false when a computed repaint does
// not draw the program's screen.
bool reportOutput(const std::string& binary) {
    const std::vector<bench::ScriptStep> script = bench::tenCycleScript();
    const bench::ScriptedRun run = bench::runScript(binary, script);

    // The first wait's picture sets the size of the three replay terminals and of the blank start,
    // so the script must yield at least one frame.
    const int rows = run.frames.front().picture.rows;
    const int cols = run.frames.front().picture.cols;
    // Each way of repainting has a state, a terminal and a running total of its own. They last
    // through the whole loop, because a repaint of changed cells only makes sense on top of what
    // the earlier ones drew.
    bench::RendererState naiveState;
    bench::RendererState boundState;
    bench::RendererState erasedState;
    bench::ReplayTerminal naiveReplay(rows, cols);
    bench::ReplayTerminal boundReplay(rows, cols);
    bench::ReplayTerminal erasedReplay(rows, cols);
    bench::ScreenPicture previous = bench::blankPicture(rows, cols);
    bench::RepaintBytes naive;
    bench::RepaintBytes bound;
    bench::RepaintBytes erased;
    std::map<std::string, KindTotals> byKind;
    std::vector<std::string> kindOrder;
    std::size_t previousEnd = 0;
    bool replaysAgree = true;
    for (std::size_t i = 0; i < run.frames.size(); ++i) {
        const bench::Frame& frame = run.frames[i];
        const bench::RepaintBytes full = bench::fullRepaint(frame.picture, naiveState);
        const bench::RepaintBytes least = bench::changedCellsRepaint(previous, frame.picture, boundState);
        const bench::RepaintBytes leastErasing =
            bench::changedCellsRepaint(previous, frame.picture, erasedState, bench::BlankTails::erased);
        naiveReplay.feed(full.text);
        boundReplay.feed(least.text);
        erasedReplay.feed(leastErasing.text);
        // A mismatch in one replay is enough to report the wait. The loop goes on and the totals
        // still include it; the result surfaces in the yes or NO line below and as exit status 2
        // from main.
        if (!bench::samePicture(naiveReplay.picture(), frame.picture) ||
            !bench::samePicture(boundReplay.picture(), frame.picture) ||
            !bench::samePicture(erasedReplay.picture(), frame.picture)) {
            std::printf("  ERROR: a computed repaint does not draw the screen of wait %zu (%s)\n", i,
                        frame.kind.c_str());
            replaysAgree = false;
        }
        naive += full;
        bound += least;
        erased += leastErasing;
        // The kind must be looked up before the next line's operator[] adds it to the map;
        // afterwards contains would be true for each kind and kindOrder would stay empty.
        if (!byKind.contains(frame.kind)) kindOrder.push_back(frame.kind);
        KindTotals& totals = byKind[frame.kind];
        totals.waits += 1;
        // outputEnd counts from the start of the session, so the difference is what this wait
        // alone took: ends at 500 and then 620 give the second wait 120 bytes.
        totals.program += frame.outputEnd - previousEnd;
        totals.naive += full.text.size();
        totals.bound += least;
        totals.erased += leastErasing.text.size();
        previousEnd = frame.outputEnd;
        // Moved on last, since both changed-cells repaints of this round need the screen of the
        // wait before.
        previous = frame.picture;
    }

    // This is the session's whole output, whereas the steps' program bytes add up only to the last
    // frame's outputEnd; bytes after that count in these ratios but in no step.
    const auto programBytes = static_cast<double>(run.output.size());
    const auto boundBytes = static_cast<double>(bound.text.size());
    const auto naiveBytes = static_cast<double>(naive.text.size());
    std::printf("Terminal output: %d cycles at %dx%d, %zu waits, exit status %d, %zu bytes printed\n",
                bench::cyclesIn(script), cols, rows, run.frames.size(), run.exitStatus, run.printedBytes);
    std::printf("  (i)   bytes the program wrote            %9zu\n", run.output.size());
    std::printf("  (ii)  full repaint at each wait          %9zu   (cells %zu, SGR %zu, moves %zu, cursor %zu)\n",
                naive.text.size(), naive.glyphs, naive.colors, naive.moves, naive.cursor);
    std::printf("  (iii) changed cells only, the least      %9zu   (cells %zu, SGR %zu, moves %zu, cursor %zu)\n",
                bound.text.size(), bound.glyphs, bound.colors, bound.moves, bound.cursor);
    // The verdict multiplies the least by the goal and does not use the rounded quotient printed.
    // Against a least of 1000 bytes, 1200 meet the goal of 1.3 and 1400 miss it.
    std::printf("  (i)/(iii) = %.3f   goal <= %.1f   %s\n", programBytes / boundBytes, boundGoal,
                verdict(programBytes <= boundGoal * boundBytes));
    std::printf("  (i)/(ii)  = %.4f  goal <  %.1f   %s\n", programBytes / naiveBytes, repaintGoal,
                verdict(programBytes < repaintGoal * naiveBytes));
    std::printf("  (iii') as (iii), blank line ends erased   %9zu   (cells %zu, SGR %zu, moves %zu, erases %zu, cursor %zu)\n",
                erased.text.size(), erased.glyphs, erased.colors, erased.moves, erased.erases, erased.cursor);
    std::printf("  (i)/(iii') = %.3f  (for scale: a cell renderer that also erases)\n",
                programBytes / static_cast<double>(erased.text.size()));
    std::printf("  the three computed repaints replayed into a fresh terminal draw every wait's screen: %s\n",
                replaysAgree ? "yes" : "NO");

    std::printf("  by step (bytes up to the wait the step leads to):\n");
    std::printf("    %-38s %5s %9s %9s %7s %9s %9s\n", "step", "waits", "program", "least", "ratio", "erasing",
                "repaint");
    // Walks kindOrder because the map would give the kinds sorted by name; this way the steps
    // appear in the order the session first reached them.
    for (const std::string& kind : kindOrder) {
        const KindTotals& totals = byKind[kind];
        std::printf("    %-38s %5d %9zu %9zu %7.3f %9zu %9zu\n", kind.c_str(), totals.waits, totals.program,
                    totals.bound.text.size(),
                    static_cast<double>(totals.program) / static_cast<double>(totals.bound.text.size()),
                    totals.erased, totals.naive);
    }
    const bench::OutputCensus census = bench::takeCensus(run.output);
    std::printf("  the program's bytes by what they do:\n");
    for (std::size_t k = 0; k < bench::outputKinds; ++k) {
        if (census.bytes[k] == 0) continue;
        std::printf("    %-24s %9zu bytes in %7zu pieces\n", bench::nameOf(static_cast<bench::OutputKind>(k)),
                    census.bytes[k], census.pieces[k]);
    }
    // ncurses ends every screen update in the terminal's plain colours, and
    // the next update sets the screen's colours again before its first cell.
    const std::size_t resets = occurrences(run.output, "\x1b[39;49m\x1b(B\x1b[m");
    // Only the two sequences side by side and in this order match; either one alone, or both
    // merged into one sequence, is not counted.
    const std::size_t restores = occurrences(run.output, "\x1b[97m\x1b[44m");
    // The 14 is the length of the searched text: 8 bytes for \e[39;49m, 3 for \e(B and 3 for \e[m.
    // The 10 used for the restores is 5 for each of the two colours. If the searched texts change,
    // these factors must follow.
    std::printf("  of which plain colours at an update's end (\\e[39;49m\\e(B\\e[m): %zu times, %zu bytes;\n", resets,
                resets * 14);
    std::printf("  bright white on blue set again (\\e[97m\\e[44m): %zu times, %zu bytes\n", restores, restores * 10);

    std::printf("\nPeak resident memory of the whole session\n");
    // A negative reading counts as missed rather than as a small figure. The limit itself misses
    // too: 8191 KiB meets the goal and 8192 does not.
    std::printf("  VmHWM before the last key      %7ld KiB (%.2f MiB)   goal < 8 MiB   %s\n", run.peakResidentKiB,
                static_cast<double>(run.peakResidentKiB) / 1024.0,
                verdict(run.peakResidentKiB >= 0 && static_cast<double>(run.peakResidentKiB) < memoryGoalKiB));
    std::printf("  ru_maxrss of the reaped child  %7ld KiB\n", run.childrenMaxRssKiB);
    return replaysAgree;
}

// Reduces each program's times to a summary and judges only the ratio of the medians: cat at 20 us
// allows payback up to 40. The other columns, p99 and bytes per key among them, carry no verdict.
void reportEcho(const std::string& binary) {
    const bench::EchoComparison echo = bench::compareEcho(binary, echoKeys);
    const bench::Summary payback = bench::summarize(echo.payback.microseconds);
    const bench::Summary cat = bench::summarize(echo.cat.microseconds);
    std::printf("\nKey echo, %d keys each, rounds in turn, from the write to the pty to the character on the terminal (us)\n",
                echoKeys);
    std::printf("  %-20s %9s %9s %9s %9s %9s %10s\n", "", "median", "p99", "mean", "min", "max", "bytes/key");
    const auto row = [](const char* name, const bench::Summary& summary, double bytesPerKey) {
        std::printf("  %-20s %9.1f %9.1f %9.1f %9.1f %9.1f %10.1f\n", name, summary.median, summary.p99, summary.mean,
                    summary.min, summary.max, bytesPerKey);
    };
    row("payback", payback, echo.payback.bytesPerKey);
    row("cat (raw, -echo)", cat, echo.cat.bytesPerKey);
    std::printf("  median payback/cat = %.2f   goal <= %.1f   %s\n", payback.median / cat.median, echoGoal,
                verdict(payback.median <= echoGoal * cat.median));
}

// The times of /bin/echo are there for scale and get no verdict; the goal is a fixed 20 ms, which
// payback's median must stay below.
void reportStartUp(const std::string& binary) {
    const bench::Summary payback = bench::summarize(bench::paybackStartUpTimes(binary, startUpRuns));
    const bench::Summary echo = bench::summarize(bench::echoStartUpTimes(startUpRuns));
    std::printf("\nStart-up, %d runs, from fork and exec to the complete title screen (ms)\n", startUpRuns);
    std::printf("  %-20s %9s %9s %9s %9s\n", "", "median", "mean", "min", "max");
    std::printf("  %-20s %9.2f %9.2f %9.2f %9.2f\n", "payback", payback.median, payback.mean, payback.min,
                payback.max);
    std::printf("  %-20s %9.2f %9.2f %9.2f %9.2f\n", "/bin/echo (scale)", echo.median, echo.mean, echo.min, echo.max);
    std::printf("  median %.2f ms   goal < %.0f ms   %s\n", payback.median, startUpGoalMs,
                verdict(payback.median < startUpGoalMs));
}

// Counts, not times: strace attached to the program for one update at a
// time. The goals: one write per update, at most 2 bytes for an echoed digit
// where the dialogue's colours are colours alone (16 or more).
void reportUpdateCensus(const std::string& binary) {
    static constexpr const char* terms[] = {"xterm-256color", "xterm", "screen-256color", "linux", "vt220"};
    std::printf("\nUpdate census at 80x25: system calls, writes to the terminal and their bytes, strace attached for each update\n");
    // The shell's command -v exits with a nonzero status when it does not find strace, and the
    // redirections keep its answer out of the report. A missing strace skips the census without
    // making the run fail.
    if (std::system("command -v strace >/dev/null 2>&1") != 0) {
        std::printf("  strace not found: no census\n");
        return;
    }
    for (const char* term : terms) {
        std::printf("  TERM=%s\n", term);
        std::printf("    %-28s %9s %7s %7s %13s %13s\n", "update", "syscalls", "writes", "bytes", "full repaint",
                    "changed cells");
        for (const bench::UpdateCensus& census : bench::takeUpdateCensus(binary, term)) {
            // An update that did not happen gets a line saying so, instead of counts that would
            // read as if measured.
            if (!census.measured) {
                std::printf("    %-28s not brought about\n", census.name.c_str());
                continue;
            }
            std::printf("    %-28s %9zu %7zu %7zu %13zu %13zu\n", census.name.c_str(), census.syscalls, census.writes,
                        census.bytes, census.fullRepaint, census.changedCells);
        }
    }
}

}  // namespace

// Exit status 0 means the reports ran to their end, 1 that an exception stopped them, and 2 that a
// computed repaint drew a different screen. A missed goal only shows in the text and leaves the
// status alone. The census alone ends with 0 or 1.
int main(int argc, char** argv) {
    // The option must be the first argument, which moves the binary's path to the second; any
    // other first argument is taken as the path itself.
    if (argc > 1 && std::string_view(argv[1]) == "--census") {
        const std::string binary = argc > 2 ? argv[2] : PAYBACK_BINARY;
        try {
            std::printf("payback: %s\n", binary.c_str());
            reportUpdateCensus(binary);
            return 0;
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "terminal_figures: %s\n", failure.what());
            return 1;
        }
    }
    const std::string binary = argc > 1 ? argv[1] : PAYBACK_BINARY;
    try {
        std::printf("payback: %s\n\n", binary.c_str());
        // The scripted session comes first: while it runs, its program is
        // this process's only child.
        const bool consistent = reportOutput(binary);
        reportEcho(binary);
        reportStartUp(binary);
        reportUpdateCensus(binary);
        // Looked at only here, so that a disagreement in the repaints does not keep the later
        // reports from being printed.
        return consistent ? 0 : 2;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "terminal_figures: %s\n", failure.what());
        return 1;
    }
}
