// The program in a web page: the console's devices met by the page (the
// screen element, the browser's keys, downloads for the printer). main is
// the run and the end; the page shows the end and the exit status.

#include "console/break_flag.h"
#include "console/console.h"
#include "console/printer.h"
#include "console/statement_faults.h"
#include "platform/screen_text.h"
#include "platform/exit_status.h"
#include "platform/printer_notes.h"
#include "platform/program_run.h"
#include "platform/start_memory.h"
#include "platform/web/web_display.h"
#include "platform/web/web_host.h"
#include "platform/web/web_keyboard.h"
#include "platform/web/web_printer_port.h"
#include "platform/web/web_table_chart.h"

#include <new>
#include <string>

namespace {

// Everything the run uses, built in the order each needs the others.
struct Devices {
    Devices() : keyboard(breakFlag), console(display, keyboard, breakFlag), printer(port, console), faults(console) {}

    BreakFlag breakFlag;
    ReportReserve reserve;
    WebKeyboard keyboard;
    WebDisplay display;
    WebPrinterPort port;
    Console console;
    Printer printer;
    StatementFaults faults;
    WebTableChart chart;
};

// What a Unix program says on its standard error at the end: a fault of the
// program itself, and, where the host names its printer, what was printed.
std::string endNotes(const RunOutcome& outcome, const WebPrinterPort& port) {
    std::string notes;
    if (!outcome.internalFault.empty()) {
        notes += "payback: falla interna: " + outcome.internalFault + "\n";
    }
    PrinterNotes printed;
    printed.target = web_host::printerName();
    printed.reportsPrinted = port.reportsPrinted();
    if (!printed.target.empty()) {
        // Nothing goes wrong on the way to the host: no error is ever worded.
        const PrinterNotesWords words{[](int error) { return std::to_string(error); },
                                      [](int) { return std::string(); },
                                      [](int status) { return std::to_string(status); }};
        notes += printerNotesText(printed, words);
    }
    return notes;
}

}  // namespace

int main() {
    // The page is fresh: nothing to answer, no setting to read, no window
    // that can be too small (the screen is scaled to it).
    if (!startMemoryAvailable()) {
        web_host::programEnded(outOfMemoryStatus, "Program too big to fit in memory", "");
        return outOfMemoryStatus;
    }
    Devices devices;
    const RunOutcome outcome =
        runToTheEnd(devices.console, devices.printer, devices.faults, devices.reserve, &devices.chart);
    try {
        devices.console.finish();
    } catch (const std::bad_alloc&) {
        // The last picture as it was shown.
    }
    devices.port.endRun(outcome.byBreak);
    std::string screen;
    std::string notes;
    try {
        screen = screenText(devices.console.cells());
        notes = endNotes(outcome, devices.port);
    } catch (const std::bad_alloc&) {
        // The status alone.
    }
    web_host::programEnded(outcome.status, screen, notes);
    return outcome.status;
}
