// What looking for the break key costs the results table: the 101-row table
// written into a device that discards its text, once as the benchmark of the
// table alone does, once with the keyboard's look for the break key at every
// write, as the console and the printer make it. The keyboard reads an empty
// pipe, where nothing is ever typed.
#include "console/break_flag.h"
#include "console/number_text.h"
#include "console/output_device.h"
#include "console/program_end.h"
#include "console/statement_faults.h"
#include "dialogue/results_table.h"
#include "platform/unix/tty_keyboard.h"

#include <benchmark/benchmark.h>
#include <poll.h>
#include <unistd.h>

namespace {

class DiscardingDevice final : public OutputDevice {
public:
    explicit DiscardingDevice(Keyboard* keyboard) : keyboard_(keyboard) {}
    void writeText(TextView text, ProgramPosition) override {
        look();
        bytes += text.size();
    }
    void writeNumber(Working value, ProgramPosition) override {
        look();
        bytes += formatNumber(value).size();
    }
    void writeField(TextView picture, Working value, ProgramPosition) override {
        look();
        bytes += formatField(picture, value).size();
    }
    void endLine(ProgramPosition) override { bytes += 2; }
    std::size_t bytes = 0;

private:
    void look() {
        if (keyboard_ != nullptr) {
            keyboard_->lookForBreak();
        }
    }
    Keyboard* keyboard_;
};

class NoFaults final : public RunControl {
public:
    void checkBreak() override {}
    bool breakPending() override { return false; }
    [[noreturn]] void raiseRuntimeError(RunTimeError error, ProgramPosition) override {
        throw ProgramEnd{errorNumber(error)};
    }
};

struct EmptyPipe {
    EmptyPipe() {
        if (pipe(fds) != 0) {
            fds[0] = fds[1] = -1;
        }
    }
    ~EmptyPipe() {
        close(fds[0]);
        close(fds[1]);
    }
    int fds[2];
};

const PaybackInputs neverPaidBack{10000, 0.08f, 1500, 3000, 0.05f};

void table(benchmark::State& state, Keyboard* keyboard) {
    NoFaults control;
    StatementFaults faults(control);
    for (auto _ : state) {
        DiscardingDevice device(keyboard);
        emitResultsTable(device, faults, neverPaidBack, screenTablePositions);
        benchmark::DoNotOptimize(device.bytes);
    }
}

void BM_Table101Rows(benchmark::State& state) { table(state, nullptr); }
BENCHMARK(BM_Table101Rows);

void BM_Table101RowsLookingForTheBreak(benchmark::State& state) {
    EmptyPipe input;
    EmptyPipe wake;
    BreakFlag breakFlag;
    TtyKeyboard keyboard(input.fds[0], wake.fds[0], breakFlag);
    table(state, &keyboard);
}
BENCHMARK(BM_Table101RowsLookingForTheBreak);

// One look that is not throttled: the poll of the keyboard and the wake pipe.
void BM_OneLook(benchmark::State& state) {
    EmptyPipe input;
    EmptyPipe wake;
    for (auto _ : state) {
        pollfd watched[2] = {{input.fds[0], POLLIN, 0}, {wake.fds[0], POLLIN, 0}};
        benchmark::DoNotOptimize(poll(watched, 2, 0));
    }
}
BENCHMARK(BM_OneLook);

}  // namespace

BENCHMARK_MAIN();
