/*
 * Runs the dialogue's calculation and its printed report for one building, without a keyboard or a
 * real printer. Both entry points store the five values first and then work from them, with a
 * BuildingControl behind the fault handling. It turns a run-time error into a BuildingStopped
 * exception, which the entry point catches and returns as data.
 */
#include "lote/building_payback.h"

#include "console/printer.h"
#include "console/printer_port.h"
#include "console/run_control.h"
#include "console/statement_faults.h"
#include "dialogue/entered_values.h"
#include "dialogue/printed_report.h"

namespace {

struct BuildingStopped {
    RunTimeError error;
};

// No break can come, and a run-time error stops the building being worked
// out instead of the program.
class BuildingControl final : public RunControl {
public:
    void checkBreak() override {}
    bool breakPending() override { return false; }
    // Declared noreturn, so it has to leave by throwing; the position of the fault is dropped.
    [[noreturn]] void raiseRuntimeError(RunTimeError error, ProgramPosition) override {
        throw BuildingStopped{error};
    }
};

class TextPort final : public PrinterPort {
public:
    // Keeps a reference, so the string must outlive the port.
    explicit TextPort(std::string& bytes) : bytes_(bytes) {}
    std::uint8_t sendByte(std::uint8_t byte) override {
        bytes_ += static_cast<char>(byte);
        return 0;
    }

private:
    std::string& bytes_;
};

// Pairs values[i] with the i-th entered value. Storing can already raise an error, so callers do
// this inside their try.
PaybackInputs storedInputs(const std::array<Working, 5>& values, StatementFaults& faults) {
    PaybackInputs inputs;
    for (std::size_t i = 0; i < enteredValuesInOrder.size(); ++i) {
        storeEnteredValue(inputs, enteredValuesInOrder[i], values[i], faults);
    }
    return inputs;
}

}  // namespace

BuildingPayback workOutBuilding(const std::array<Working, 5>& values, ScheduleRows& rows) {
    BuildingControl control;
    StatementFaults faults(control);
    try {
        const PaybackInputs inputs = storedInputs(values, faults);
        return BuildingPayback{workOutSchedule(faults, inputs, screenTablePositions, rows), std::nullopt};
    } catch (const BuildingStopped& stopped) {
        return BuildingPayback{{}, stopped.error};
    }
}

BuildingReport printBuildingReport(const std::array<Working, 5>& values) {
    BuildingControl control;
    StatementFaults faults(control);
    BuildingReport report;
    TextPort port(report.bytes);
    Printer printer(port, control);
    try {
        const PaybackInputs inputs = storedInputs(values, faults);
        printReport(printer, faults, inputs);
    } catch (const BuildingStopped& stopped) {
        // Bytes sent before the error are dropped, so a report with an error is empty, not cut
        // short.
        report.bytes.clear();
        report.error = stopped.error;
    }
    return report;
}
