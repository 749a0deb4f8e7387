#pragma once

#include "console/console.h"
#include "console/printer.h"
#include "console/statement_faults.h"
#include "platform/printer_notes.h"
#include "platform/program_run.h"
#include "platform/session_system.h"
#include "platform/start_memory.h"
#include "platform/wait_listener.h"

#include <optional>

// The program's run on a system, the same on each: the start (the process
// as the program needs it, the command line, the settings, the window, the
// devices), the run to its end, and the end (the last screen, what could not
// be shown on it said on standard error, the printer target's end and its
// notes). What differs from one system to another is asked of `system`.
class Session final : public WaitListener {
public:
    explicit Session(SessionSystem& system) : system_(system) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The whole run; its exit status.
    int run();

    // The printer's waits first show the screen as it stands, and hear the
    // break, the break key included (looked for at once, in what was typed).
    void showPicture() override;
    bool breakRequested() override;

private:
    // Everything the run uses, built in the order each needs the others and
    // destroyed in the reverse: the console and its printer before the
    // system's devices.
    struct Devices {
        Devices(SessionSystem& system, const RunSettings& settings, WaitListener& listener, PrinterNotes& notes);

        ReportReserve reserve;
        SystemDevices made;
        Console console;
        Printer printer;
        StatementFaults faults;
    };

    // Gives the exit status when the program ends before it runs.
    std::optional<int> start();
    std::optional<int> answerUsage();
    int answer(const std::string& text);
    std::optional<RunSettings> readSettings();
    std::optional<int> makeDevices(bool outputIsScreen, const RunSettings& settings);
    int end(const RunOutcome& outcome);

    SessionSystem& system_;
    // What the printer target did, kept by it until it is gone, then told.
    PrinterNotes printerNotes_;
    std::optional<Devices> devices_;
};
