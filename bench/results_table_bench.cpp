// The time to work out and write a whole 101-row table into a device that
// discards its text: the schedule, the fields' text and the device calls.
#include "console/number_text.h"
#include "console/output_device.h"
#include "console/statement_faults.h"
#include "dialogue/results_table.h"
#include "fakes.h"

#include <benchmark/benchmark.h>

namespace {

class DiscardingDevice final : public OutputDevice {
public:
    void writeText(TextView text, ProgramPosition) override { bytes += text.size(); }
    void writeNumber(Working value, ProgramPosition) override { bytes += formatNumber(value).size(); }
    void writeField(TextView picture, Working value, ProgramPosition) override {
        bytes += formatField(picture, value).size();
    }
    void endLine(ProgramPosition) override { bytes += 2; }
    std::size_t bytes = 0;
};

void tableOf(benchmark::State& state, PaybackInputs inputs, std::size_t expectedRows) {
    ThrowingControl control;  // no break and no fault: the inputs fit
    StatementFaults faults(control);
    std::size_t bytes = 0;
    for (auto _ : state) {
        DiscardingDevice device;
        emitResultsTable(device, faults, inputs, screenTablePositions);
        bytes = device.bytes;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["rows"] = static_cast<double>(expectedRows);
    state.counters["bytes"] = static_cast<double>(bytes);
}

// A negative saving never catches up: all 101 rows.
void BM_Table101Rows(benchmark::State& state) {
    tableOf(state, PaybackInputs{10000, 0.08f, 1500, 3000, 0.05f}, 101);
}
BENCHMARK(BM_Table101Rows);

// The worked example: twelve rows.
void BM_Table12Rows(benchmark::State& state) {
    tableOf(state, PaybackInputs{10000, 0.08f, 3000, 1500, 0.05f}, 12);
}
BENCHMARK(BM_Table12Rows);

}  // namespace

BENCHMARK_MAIN();
