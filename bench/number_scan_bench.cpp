/*
 * Times scanNumber beside the C library's strtold on the same four sets of typed lines. Both loops
 * walk a whole set in every iteration and report lines as items, so their rates compare line for
 * line within a set. The two need not do equal work on a line: strtold stops at the first
 * character that cannot continue a number, so for "&H1F" it converts nothing.
 */
#include "console/number_scan.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The typed lines of the number reader's own table of examples.
const std::vector<std::string> tableLines = {
    "",          "   ",        "1500",     "  1500  ",  "+7.5",     "-3",       ".5",     "5.",
    ".",         "-",          "- 5",      "--5",       "abc",      "$12",      "0x1F",   "12abc",
    "12 34",     "12%",        "12#",      "1,5",       "1.000",    "1.5e3",    "1.5E+3", "15E2",
    "2d2",       "25E-1",      "12e",      "12E+",      "12dm",     "12 dm",    "0.1",    "&H1F",
    "&h1f",      "&17",        "&O17",     "&Q17",      "&B101",    "&18",      "&HFFFF", "&H8000",
    "&H10000",   "&H",         "&",        "-&H10",     "& H10",    "123456789012345678",
    "1234567890123456789",     "0.000000000000000001",  ".000000000000000001",
    "1E38",      "3.5E38",     "1E306",    "1E307",     "1E325",    "1E-40",    "1E-50",  "1E-307",
    "-0",        "-0.0",
};

const std::vector<std::string> shortLines = {"1500", "+7.5", "-3", ".5", "0.1", "25E-1", "2d2", "100"};
const std::vector<std::string> longLines = {"123456789012345678", ".000000000000000001", "12345678.9012345678",
                                            "999999999999999999"};
// A single reaches about 3.4E38, so 1E38 lies inside its range, 3.5E38 and 1E306 above it, and
// 1E-40 and 1E-50 below its smallest normal value.
const std::vector<std::string> largePowerLines = {"1E38", "3.5E38", "1E306", "1E-40", "1E-50", "25E-39"};

std::vector<InputLine> typedLines(const std::vector<std::string>& lines) {
    std::vector<InputLine> typed;
    for (const std::string& characters : lines) {
        InputLine line;
        line.characters = characters;
        typed.push_back(line);
    }
    return typed;
}

void scanEveryLine(benchmark::State& state, const std::vector<std::string>& lines) {
    // The copies are made before the timed loop, so building them adds nothing to the result.
    std::vector<InputLine> typed = typedLines(lines);
    for (auto _ : state) {
        for (InputLine& line : typed) {
            // The same lines serve every iteration, so each must start again from its first
            // character; otherwise a position moved by one scan would carry over into the next.
            line.readPosition = 0;
            benchmark::DoNotOptimize(scanNumber(line));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
}

void strtoldEveryLine(benchmark::State& state, const std::vector<std::string>& lines) {
    for (auto _ : state) {
        for (const std::string& line : lines) {
            char* end = nullptr;
            // In "2d2" strtold stops at the d and gives 2, as it knows no such exponent letter.
            benchmark::DoNotOptimize(std::strtold(line.c_str(), &end));
            benchmark::DoNotOptimize(end);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
}

BENCHMARK_CAPTURE(scanEveryLine, table, tableLines);
BENCHMARK_CAPTURE(strtoldEveryLine, table, tableLines);
BENCHMARK_CAPTURE(scanEveryLine, shortDecimals, shortLines);
BENCHMARK_CAPTURE(strtoldEveryLine, shortDecimals, shortLines);
BENCHMARK_CAPTURE(scanEveryLine, eighteenDigits, longLines);
BENCHMARK_CAPTURE(strtoldEveryLine, eighteenDigits, longLines);
BENCHMARK_CAPTURE(scanEveryLine, largePowers, largePowerLines);
BENCHMARK_CAPTURE(strtoldEveryLine, largePowers, largePowerLines);

} // namespace

BENCHMARK_MAIN();
