// The number texts beside the digit generation they are built on and beside
// printf, over the same singles: every notation the default text has.

#include "console/number_text.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

// The cast rounds a constant to a single first: 9999999198822400 is the neighbour just under the
// single nearest to 1e16, 2^30 below it, and 1e-40 is subnormal. The last two entries are products
// of working values with no cast to single after the multiplication.
const std::vector<Working> sampleValues = {
    Working(0),
    static_cast<Single>(7),
    static_cast<Single>(1500),
    static_cast<Single>(123456789),
    static_cast<Single>(1610.51),
    static_cast<Single>(1234.56),
    static_cast<Single>(0.1),
    static_cast<Single>(0.5),
    static_cast<Single>(0.3),
    static_cast<Single>(0.075),
    static_cast<Single>(1e-5),
    static_cast<Single>(1e16),
    static_cast<Single>(3.4e38),
    static_cast<Single>(-2.5),
    static_cast<Single>(-1234567),
    static_cast<Single>(-1e-20),
    static_cast<Single>(9999999198822400.0),
    static_cast<Single>(1e-40),
    Working(100) * Working(static_cast<Single>(0.12)),
    Working(100) * Working(static_cast<Single>(0.075)),
};

// The same values as doubles (exact), for a baseline that takes no working
// value and so costs the same on either path.
const std::vector<double> sampleDoubles = [] {
    // Objects of one source file are initialised in the order they are defined, so this needs
    // sampleValues above it; placed earlier, it would read a vector not yet built.
    std::vector<double> doubles;
    for (const Working value : sampleValues) {
        doubles.push_back(static_cast<double>(value));
    }
    return doubles;
}();

// Reports the time of one call: the whole set runs in every iteration.
void reportPerCall(benchmark::State& state) {
    // The rate flag multiplies the twenty values by the iterations and divides by the elapsed
    // time, and the invert flag turns calls per second into seconds per call: an iteration of 2
    // microseconds shows as 100 nanoseconds.
    state.counters["per_call"] = benchmark::Counter(
        static_cast<double>(sampleValues.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void formatNumberBench(benchmark::State& state) {
    for (auto _ : state) {
        for (const Working value : sampleValues) {
            benchmark::DoNotOptimize(formatNumber(value));
        }
    }
    reportPerCall(state);
}
BENCHMARK(formatNumberBench);

void formatFieldBench(benchmark::State& state) {
    for (auto _ : state) {
        for (const Working value : sampleValues) {
            benchmark::DoNotOptimize(formatField("      #######    ", value));
        }
    }
    reportPerCall(state);
}
BENCHMARK(formatFieldBench);

void toCharsBench(benchmark::State& state) {
    // Fifteen decimals make sixteen significant digits; with sign, point and a two-digit exponent
    // the longest text takes 22 characters, so 32 hold it.
    char buffer[32];
    for (auto _ : state) {
        for (const Working value : sampleValues) {
            const auto result = std::to_chars(buffer, buffer + sizeof buffer,
                                              static_cast<double>(value),
                                              std::chars_format::scientific, 15);
            benchmark::DoNotOptimize(result.ptr);
            // Keeping the pointer lets the buffer's address escape, and the clobber then makes its
            // contents count as read, so the compiler cannot drop the writes.
            benchmark::ClobberMemory();
        }
    }
    reportPerCall(state);
}
BENCHMARK(toCharsBench);

void toCharsOfDoublesBench(benchmark::State& state) {
    char buffer[32];
    for (auto _ : state) {
        for (const double value : sampleDoubles) {
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                              std::chars_format::scientific, 15);
            benchmark::DoNotOptimize(result.ptr);
            benchmark::ClobberMemory();
        }
    }
    reportPerCall(state);
}
BENCHMARK(toCharsOfDoublesBench);

void snprintfBench(benchmark::State& state) {
    char buffer[32];
    for (auto _ : state) {
        for (const Working value : sampleValues) {
            // The format asks for the same sixteen digits as the to_chars calls; snprintf also
            // ends the text with a null, which still fits.
            benchmark::DoNotOptimize(
                std::snprintf(buffer, sizeof buffer, "%.15e", static_cast<double>(value)));
            benchmark::ClobberMemory();
        }
    }
    reportPerCall(state);
}
BENCHMARK(snprintfBench);

} // namespace

BENCHMARK_MAIN();
