// The program in a Windows console: the console's devices met by the Console
// API (or by plain handles, when it does not run in a console of its own),
// the printer target and the console's control events. main is its three
// steps: the start, the run and the end.

#include "console/break_flag.h"
#include "console/console.h"
#include "console/printer.h"
#include "console/statement_faults.h"
#include "platform/exit_status.h"
#include "platform/printer_notes.h"
#include "platform/printer_setting.h"
#include "platform/printer_target.h"
#include "platform/printer_timeout.h"
#include "platform/program_run.h"
#include "platform/start_memory.h"
#include "platform/usage_text.h"
#include "platform/windows/batch_display.h"
#include "platform/windows/byte_keyboard.h"
#include "platform/windows/console_break.h"
#include "platform/windows/console_display.h"
#include "platform/windows/console_keyboard.h"
#include "platform/windows/usage_text.h"
#include "platform/windows/printer_wake.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/standard_streams.h"
#include "platform/start_up_wait.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

namespace {

// Set from the console's control handler and the keyboard, which keep a
// pointer to it until the process is gone.
BreakFlag breakFlag;
ConsoleBreak consoleBreak(breakFlag);
// What the printer target did, kept by it until it is gone, then told.
PrinterNotes printerNotes;

HANDLE standardInput() { return GetStdHandle(STD_INPUT_HANDLE); }
HANDLE standardOutput() { return GetStdHandle(STD_OUTPUT_HANDLE); }

// The start-up failure: the text at the top left corner of the window in
// bright white on blue, without a line end, before anything else is shown.
void reportTooBig(bool onConsole) {
    static constexpr wchar_t text[] = L"Program too big to fit in memory";
    constexpr DWORD length = sizeof text / sizeof text[0] - 1;
    const HANDLE output = standardOutput();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (onConsole && GetConsoleScreenBufferInfo(output, &info)) {
        const COORD corner{info.srWindow.Left, info.srWindow.Top};
        constexpr WORD brightWhiteOnBlue = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE |
                                           FOREGROUND_INTENSITY | BACKGROUND_BLUE;
        DWORD done = 0;
        WriteConsoleOutputCharacterW(output, text, length, corner, &done);
        FillConsoleOutputAttribute(output, brightWhiteOnBlue, length, corner, &done);
        return;
    }
    DWORD written = 0;
    static constexpr char bytes[] = "Program too big to fit in memory";
    WriteFile(output, bytes, sizeof bytes - 1, &written, nullptr);
}

UsageRequest usageRequest(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        const int length = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(length > 0 ? static_cast<std::size_t>(length) : 1, '\0');
        if (length > 0) {
            WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, argument.data(), length, nullptr, nullptr);
        }
        argument.pop_back();  // the terminating NUL
        arguments.push_back(std::move(argument));
    }
    return readArguments(arguments);
}

// Writes the answer; a failed write (a full disk, a closed pipe) is said on
// standard error and is a failure.
int answerUsage(const std::string& answer) {
    if (writeText(standardOutput(), answer)) {
        return 0;
    }
    const DWORD error = GetLastError();
    note("payback: no se pudo escribir la respuesta: " + windowsErrorText(error != 0 ? error : ERROR_WRITE_FAULT));
    return startOrEndFailureStatus;
}

// What the environment asks for, read and checked before the screen is touched.
struct Settings {
    std::optional<std::wstring> printer;  // PAYBACK_PRINTER, nothing when unset
    std::chrono::milliseconds printerTimeout = defaultPrinterTimeout;
};

std::optional<Settings> readSettings() {
    // The CGA retrace wait that this setting governs has no meaning in a
    // console; it is read and left alone.
    [[maybe_unused]] const wchar_t* const snowCheck = _wgetenv(L"CGASNOWCHK");

    Settings settings;
    if (const wchar_t* const printer = _wgetenv(L"PAYBACK_PRINTER")) {
        settings.printer = printer;
        if (const std::optional<std::string> refusal = printerSettingRefusal(utf8FromWide(printer))) {
            note(*refusal);
            return std::nullopt;
        }
    }
    const wchar_t* const timeout = _wgetenv(L"PAYBACK_PRINTER_TIMEOUT");
    const std::optional<std::string> timeoutText =
        timeout != nullptr ? std::optional(utf8FromWide(timeout)) : std::nullopt;
    const std::optional<std::chrono::milliseconds> printerTimeout =
        printerTimeoutFromSetting(timeoutText ? timeoutText->c_str() : nullptr);
    if (!printerTimeout) {
        note(printerTimeoutRefusal(timeoutText.value_or("")));
        return std::nullopt;
    }
    settings.printerTimeout = *printerTimeout;
    return settings;
}

struct Devices;

// The printer's waits hear the break, the break key included (looked for at
// once, in what was typed), and first show the screen as it stands.
class PrinterListener final : public WaitListener {
public:
    explicit PrinterListener(Devices& devices) : devices_(devices) {}
    void showPicture() override;
    bool breakRequested() override;

private:
    Devices& devices_;
};

// Everything the run uses, built in the order each needs the others. The
// members are destroyed in the reverse order: the console and its printer
// before the printer target, the display before the keyboard, which gives
// the console's input its modes back last.
struct Devices {
    Devices(const Settings& settings, bool keysFromConsole, bool onConsole)
        : keyboard(makeKeyboard(keysFromConsole)),
          display(makeDisplay(onConsole)),
          port(makePrinterPort(settings.printer ? std::optional(utf8FromWide(*settings.printer)) : std::nullopt,
                               settings.printerTimeout, PrinterWait(&printerListener, &printerWake), printerNotes)),
          console(*display, *keyboard, breakFlag),
          printer(*port, console),
          faults(console) {
        consoleKeyboard = dynamic_cast<ConsoleKeyboard*>(keyboard.get());
        consoleDisplay = dynamic_cast<ConsoleDisplay*>(display.get());
        if (consoleKeyboard != nullptr && consoleDisplay != nullptr) {
            consoleKeyboard->setWakeHandler([shown = consoleDisplay] { shown->followResize(); });
        }
    }

    static std::unique_ptr<Keyboard> makeKeyboard(bool keysFromConsole) {
        if (keysFromConsole) {
            return std::make_unique<ConsoleKeyboard>(standardInput(), consoleBreak.breakEvent(), breakFlag);
        }
        return std::make_unique<ByteKeyboard>(standardInput(), consoleBreak.breakEvent(), breakFlag);
    }

    static std::unique_ptr<Display> makeDisplay(bool onConsole) {
        if (onConsole) {
            return std::make_unique<ConsoleDisplay>(standardOutput());
        }
        return std::make_unique<BatchDisplay>(standardOutput());
    }

    ReportReserve reserve;
    PrinterWake printerWake{consoleBreak.breakEvent()};
    PrinterListener printerListener{*this};
    std::unique_ptr<Keyboard> keyboard;
    std::unique_ptr<Display> display;
    std::unique_ptr<PrinterPort> port;
    Console console;
    Printer printer;
    StatementFaults faults;
    ConsoleKeyboard* consoleKeyboard = nullptr;
    ConsoleDisplay* consoleDisplay = nullptr;
};

void PrinterListener::showPicture() {
    devices_.display->show(devices_.console.cells(), devices_.console.position(), devices_.console.cursorShown());
}

bool PrinterListener::breakRequested() {
    if (devices_.consoleKeyboard != nullptr) {
        devices_.consoleKeyboard->lookForBreakNow();
    } else {
        devices_.keyboard->lookForBreak();
    }
    return breakFlag.requested();
}

// The start: the process as the program needs it, the command line, the
// settings, the window, the console's events and the devices. Gives the exit
// status when the program ends before it runs.
std::optional<int> start(int argc, wchar_t** argv, std::optional<Devices>& devices) {
    if (!openMissingStandardStreams()) {
        return startOrEndFailureStatus;
    }
    const bool outputIsConsole = isConsole(standardOutput());
    if (!startMemoryAvailable()) {
        reportTooBig(outputIsConsole);
        return outOfMemoryStatus;
    }
    consoleBreak.install();
    switch (const UsageRequest request = usageRequest(argc, argv); request.kind) {
    case UsageRequest::Kind::help: return answerUsage(windowsHelpText());
    case UsageRequest::Kind::version: return answerUsage(versionText());
    case UsageRequest::Kind::refused: note(request.refusal); return usageStatus;
    case UsageRequest::Kind::run: break;
    }
    const std::optional<Settings> settings = readSettings();
    if (!settings) {
        return startOrEndFailureStatus;
    }
    // The picture is drawn in the console only when the keys come from it
    // too; otherwise the run is a batch run. Keys typed in a console are
    // read as keys even then: its line input would echo them and end each
    // line twice.
    const bool keysFromConsole = isConsole(standardInput());
    const bool onConsole = outputIsConsole && keysFromConsole;

    try {
        devices.emplace(*settings, keysFromConsole, onConsole);
    } catch (const std::bad_alloc&) {
        devices.reset();
        reportTooBig(outputIsConsole);
        return outOfMemoryStatus;
    } catch (const DisplayUnavailable& failure) {
        devices.reset();
        note(std::string("payback: ") + failure.what());
        return startOrEndFailureStatus;
    }
    // A window too small at start: the notice until it grows, or the user
    // gives up.
    if (devices->consoleDisplay != nullptr && !devices->consoleDisplay->fitsPicture() &&
        !waitForRoom(*devices->consoleDisplay, *devices->consoleKeyboard, breakFlag)) {
        devices.reset();
        return startOrEndFailureStatus;
    }
    return std::nullopt;
}

// The end, once for every way out of the run: the last screen, the console
// given back, and what could not be shown on the screen said on standard
// error.
int end(Devices& devices, const RunOutcome& outcome) {
    int status = outcome.status;
    try {
        devices.console.finish();
    } catch (const std::bad_alloc&) {
        // The devices give the console back as they go.
    }
    if (const auto* batch = dynamic_cast<const BatchDisplay*>(devices.display.get());
        batch != nullptr && batch->writeError() != 0) {
        note("payback: no se pudo escribir la última pantalla: " + windowsErrorText(batch->writeError()));
        // A run-time error already ended the run with its own status.
        if (status == 0) {
            status = startOrEndFailureStatus;
        }
    }
    if (!outcome.internalFault.empty()) {
        note("payback: falla interna: " + outcome.internalFault);
    }
    return status;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::optional<Devices> devices;
    if (const std::optional<int> endedAtStart = start(argc, argv, devices)) {
        return *endedAtStart;
    }
    const RunOutcome outcome = runToTheEnd(devices->console, devices->printer, devices->faults, devices->reserve);
    const int status = end(*devices, outcome);
    devices->port->endRun(outcome.byBreak);
    devices.reset();  // the printer target ends its command first
    writePrinterNotes(printerNotes);
    // A close of the console may let the process go now.
    consoleBreak.markConsoleGivenBack();
    return status;
}
