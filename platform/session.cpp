#include "platform/session.h"

#include "console/break_flag.h"
#include "platform/display_unavailable.h"
#include "platform/exit_status.h"
#include "platform/key_wait.h"
#include "platform/last_screen_output.h"
#include "platform/printer_setting.h"
#include "platform/printer_timeout.h"
#include "platform/screen_window.h"
#include "platform/usage_text.h"

#include <new>
#include <string>

Session::Devices::Devices(SessionSystem& system, const RunSettings& settings, WaitListener& listener,
                          PrinterNotes& notes)
    : made(system.makeDevices(settings, listener, notes)),
      console(*made.display, *made.keyboard, system.breakFlag()),
      printer(*made.port, console),
      faults(console) {}

int Session::run() {
    if (const std::optional<int> endedAtStart = start()) {
        return *endedAtStart;
    }
    const RunOutcome outcome = runToTheEnd(devices_->console, devices_->printer, devices_->faults, devices_->reserve);
    const int status = end(outcome);
    devices_->made.port->endRun(outcome.byBreak);
    devices_.reset();  // the printer target ends its command first
    system_.writePrinterNotes(printerNotes_);
    system_.runOver();
    return status;
}

void Session::showPicture() {
    devices_->made.display->show(devices_->console.cells(), devices_->console.position(),
                                 devices_->console.cursorShown());
}

bool Session::breakRequested() {
    devices_->made.keyboard->lookForBreakNow();
    return system_.breakFlag().requested();
}

// The start: the process as the program needs it, the command line, the
// settings, the window, the break and the devices.
std::optional<int> Session::start() {
    if (!system_.openStandardStreams()) {
        return startOrEndFailureStatus;
    }
    const bool outputIsScreen = system_.outputIsScreen();
    if (!startMemoryAvailable()) {
        system_.reportTooBig(outputIsScreen);
        return outOfMemoryStatus;
    }
    // Before the first write: on Unix the signals' set-up also makes a closed
    // pipe a failing write.
    system_.listenForBreak();
    system_.takeLocale();
    if (const std::optional<int> answered = answerUsage()) {
        return answered;
    }
    const std::optional<RunSettings> settings = readSettings();
    if (!settings) {
        return startOrEndFailureStatus;
    }
    if (const std::optional<std::string> refusal = system_.windowRefusal(outputIsScreen)) {
        system_.note(*refusal);
        return startOrEndFailureStatus;
    }
    return makeDevices(outputIsScreen, *settings);
}

// The answer to --help and --version, or the refusal of the command line;
// nothing when the program is to run.
std::optional<int> Session::answerUsage() {
    switch (const UsageRequest request = readArguments(system_.arguments()); request.kind) {
    case UsageRequest::Kind::help: return answer(system_.helpText());
    case UsageRequest::Kind::version: return answer(versionText());
    case UsageRequest::Kind::refused: system_.note(request.refusal); return usageStatus;
    case UsageRequest::Kind::run: break;
    }
    return std::nullopt;
}

// A failed write (a full disk, a closed pipe) is said on standard error and
// is a failure.
int Session::answer(const std::string& text) {
    if (const std::optional<std::string> failure = system_.writeAnswer(text)) {
        system_.note("payback: no se pudo escribir la respuesta: " + *failure);
        return startOrEndFailureStatus;
    }
    return 0;
}

std::optional<RunSettings> Session::readSettings() {
    // The CGA retrace wait that this setting governs has no meaning on a
    // terminal or in a console; it is read and left alone.
    [[maybe_unused]] const std::optional<std::string> snowCheck = system_.environment("CGASNOWCHK");

    RunSettings settings;
    settings.printer = system_.environment("PAYBACK_PRINTER");
    if (const std::optional<std::string> refusal = printerSettingRefusal(settings.printer.value_or(""))) {
        system_.note(*refusal);
        return std::nullopt;
    }
    const std::optional<std::string> timeout = system_.environment("PAYBACK_PRINTER_TIMEOUT");
    const std::optional<std::chrono::milliseconds> printerTimeout =
        printerTimeoutFromSetting(timeout ? timeout->c_str() : nullptr);
    if (!printerTimeout) {
        system_.note(printerTimeoutRefusal(timeout.value_or("")));
        return std::nullopt;
    }
    settings.printerTimeout = *printerTimeout;
    return settings;
}

std::optional<int> Session::makeDevices(bool outputIsScreen, const RunSettings& settings) {
    try {
        devices_.emplace(system_, settings, *this, printerNotes_);
    } catch (const std::bad_alloc&) {
        devices_.reset();
        system_.reportTooBig(outputIsScreen);
        return outOfMemoryStatus;
    } catch (const DisplayUnavailable& failure) {
        devices_.reset();
        system_.note(std::string("payback: ") + failure.what());
        return startOrEndFailureStatus;
    }
    // A window too small at start: the notice until it grows, or the user
    // gives up.
    if (ScreenWindow* const window = devices_->made.window;
        window != nullptr && !window->fitsPicture() && !system_.waitForRoom(*window, *devices_->made.input)) {
        devices_.reset();
        return startOrEndFailureStatus;
    }
    return std::nullopt;
}

// The end, once for every way out of the run: the last screen, the screen
// given back, and what could not be shown on it said on standard error.
int Session::end(const RunOutcome& outcome) {
    system_.holdForEnd();
    int status = outcome.status;
    try {
        devices_->console.finish();
    } catch (const std::bad_alloc&) {
        // The devices give the screen back as they go.
    }
    if (const LastScreenOutput* const lastScreen = devices_->made.lastScreen) {
        if (const std::optional<std::string> failure = lastScreen->writeFailure()) {
            system_.note("payback: no se pudo escribir la última pantalla: " + *failure);
            // A run-time error already ended the run with its own status.
            if (status == 0) {
                status = startOrEndFailureStatus;
            }
        }
    }
    if (!outcome.internalFault.empty()) {
        system_.note("payback: falla interna: " + outcome.internalFault);
    }
    return status;
}
