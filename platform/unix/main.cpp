// The program on a Unix terminal: the console's devices met by the terminal
// (or plain streams), the printer target and the signals. main is its three
// steps: the start, the run and the end.

#include "console/break_flag.h"
#include "console/console.h"
#include "console/printer.h"
#include "console/statement_faults.h"
#include "platform/unix/batch_display.h"
#include "platform/exit_status.h"
#include "platform/printer_notes.h"
#include "platform/printer_setting.h"
#include "platform/unix/printer_target.h"
#include "platform/printer_timeout.h"
#include "platform/program_run.h"
#include "platform/unix/printer_wait.h"
#include "platform/unix/signals.h"
#include "platform/start_memory.h"
#include "platform/unix/standard_streams.h"
#include "platform/unix/start_up_wait.h"
#include "platform/unix/terminal_display.h"
#include "platform/unix/tty_keyboard.h"
#include "platform/usage_text.h"
#include "platform/unix/usage_text.h"

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <termios.h>
#include <vector>
#include <unistd.h>

namespace {

// Set from the signal handlers and the keyboard; they keep a pointer to it
// until the process is gone.
BreakFlag breakFlag;
// What the printer target did, kept by it until it is gone, then told.
PrinterNotes printerNotes;

// The user's locale. Where none is set at all (LANG and the LC_ variables
// unset, as in a minimal system, a container or cron) the character type
// would be C's ASCII while the terminal is almost surely UTF-8: as Python
// does, the character type becomes C.UTF-8 where the system has it. A
// locale chosen by LC_ALL, or a character type other than C or POSIX, is
// kept. The printer command's environment is left as it was.
void takeLocale() {
    std::setlocale(LC_ALL, "");
    const char* const all = std::getenv("LC_ALL");
    if (all != nullptr && *all != '\0') {
        return;
    }
    const char* const characterType = std::setlocale(LC_CTYPE, nullptr);
    if (characterType == nullptr ||
        (std::strcmp(characterType, "C") != 0 && std::strcmp(characterType, "POSIX") != 0)) {
        return;
    }
    for (const char* utf8 : {"C.UTF-8", "C.utf8", "UTF-8"}) {
        if (std::setlocale(LC_CTYPE, utf8) != nullptr) {
            return;
        }
    }
}

bool localeIsUtf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

// One line to standard error, in plain letters outside a UTF-8 locale.
void note(const std::string& line) noexcept {
    try {
        const std::string text = (localeIsUtf8() ? line : withoutAccents(line)) + "\n";
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
    } catch (const std::bad_alloc&) {
        // Nothing more can be said.
    }
}

// The start-up failure: the text at the top left corner in bright white on
// blue, without a line end, before anything else is shown.
void reportTooBig(bool onTerminal) {
    static constexpr char text[] = "Program too big to fit in memory";
    static constexpr char onScreen[] = "\033[1;1H\033[0;97;44mProgram too big to fit in memory\033[0m";
    const char* bytes = onTerminal ? onScreen : text;
    const std::size_t length = onTerminal ? sizeof onScreen - 1 : sizeof text - 1;
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, bytes, length);
}

UsageRequest usageRequest(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    return readArguments(arguments);
}

// Writes the answer; a failed write (a full disk, a closed pipe) is said on
// standard error and is a failure.
int answerUsage(const std::string& answer) {
    const std::string text = localeIsUtf8() ? answer : withoutAccents(answer);
    errno = 0;
    const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (written) {
        return 0;
    }
    note(std::string("payback: no se pudo escribir la respuesta: ") + std::strerror(errno != 0 ? errno : EIO));
    return startOrEndFailureStatus;
}

// What the environment asks for, read and checked before the screen is touched.
struct Settings {
    const char* printer = nullptr;  // PAYBACK_PRINTER, null when unset
    std::chrono::milliseconds printerTimeout = defaultPrinterTimeout;
};

std::optional<Settings> readSettings() {
    // The CGA retrace wait that this setting governs has no meaning on a
    // terminal; it is read and left alone.
    [[maybe_unused]] const char* const snowCheck = std::getenv("CGASNOWCHK");

    Settings settings;
    settings.printer = std::getenv("PAYBACK_PRINTER");
    if (const std::optional<std::string> refusal = printerSettingRefusal(settings.printer ? settings.printer : "")) {
        note(*refusal);
        return std::nullopt;
    }
    const char* const timeout = std::getenv("PAYBACK_PRINTER_TIMEOUT");
    const std::optional<std::chrono::milliseconds> printerTimeout = printerTimeoutFromSetting(timeout);
    if (!printerTimeout) {
        note(printerTimeoutRefusal(timeout));
        return std::nullopt;
    }
    settings.printerTimeout = *printerTimeout;
    return settings;
}

// A terminal smaller than the screen is refused with one line, unless the
// keys come from it too: then the display shows a notice and waits for the
// window to grow. (0x0, a terminal that does not know its size, is smaller.)
bool windowIsLargeEnough(bool outputIsTerminal) {
    if (!outputIsTerminal || isatty(STDIN_FILENO) == 1) {
        return true;
    }
    const std::optional<TerminalSize> size = terminalSize(STDOUT_FILENO);
    if (!size || fitsPicture(*size)) {
        return true;
    }
    note("payback: la terminal debe tener al menos " + std::to_string(TerminalDisplay::neededColumns) + "x" +
         std::to_string(TerminalDisplay::neededLines) + "; tiene " + std::to_string(size->columns) + "x" +
         std::to_string(size->lines));
    return false;
}

std::optional<termios> terminalModesOf(int fd) {
    termios modes;
    if (isatty(fd) && tcgetattr(fd, &modes) == 0) {
        return modes;
    }
    return std::nullopt;
}

// Everything the run uses, built in the order each needs the others. The
// members are destroyed in the reverse order: the console and its printer
// before the printer target, the display before the keyboard, which gives
// the terminal back its modes last.
struct Devices {
    Devices(const Settings& settings, const std::optional<termios>& screenModes)
        // The keyboard first: the display takes its modes as the program's.
        : keyboard(STDIN_FILENO, signals::wakeDescriptor(), breakFlag),
          display(makeDisplay(screenModes)),
          port(makePrinterPort(settings.printer, settings.printerTimeout, printerWait(), printerNotes)),
          console(*display, keyboard, breakFlag),
          printer(*port, console),
          faults(console) {
        if (auto* terminal = dynamic_cast<TerminalDisplay*>(display.get())) {
            keyboard.setWakeHandler([terminal, typing = &keyboard] {
                if (signals::takeStopRequest()) {
                    // Stopped and continued, or not stopped at all where
                    // nothing could continue it: the program's terminal again.
                    terminal->giveBackForStop();
                    signals::stopNow();
                    signals::takeContinueNotice();
                    typing->resumeModes();
                    terminal->resumeAfterStop();
                }
                if (signals::takeContinueNotice()) {
                    typing->resumeModes();
                    terminal->resumeAfterStop();
                }
                if (signals::takeResizeRequest()) {
                    terminal->followResize();
                }
            });
        }
    }

    // The printer's waits hear the break, the break key included (looked for
    // at once, in what was typed), and first show the screen as it stands.
    PrinterWait printerWait() {
        return PrinterWait(signals::wakeDescriptor(),
                           [this] {
                               keyboard.lookForBreakNow();
                               return breakFlag.requested();
                           },
                           [this] { display->show(console.cells(), console.position(), console.cursorShown()); });
    }

    static std::unique_ptr<Display> makeDisplay(const std::optional<termios>& screenModes) {
        if (screenModes) {
            return std::make_unique<TerminalDisplay>(stdout, stdin, *screenModes, signals::wakeDescriptor(),
                                                     [] { return breakFlag.requested(); });
        }
        return std::make_unique<BatchDisplay>(stdout);
    }

    ReportReserve reserve;
    TtyKeyboard keyboard;
    std::unique_ptr<Display> display;
    std::unique_ptr<PrinterPort> port;
    Console console;
    Printer printer;
    StatementFaults faults;
};

// The start: the process as the program needs it, the command line, the
// settings, the window, the signals and the devices. Gives the exit status
// when the program ends before it runs.
std::optional<int> start(int argc, char** argv, std::optional<Devices>& devices) {
    if (!openMissingStandardStreams()) {
        return startOrEndFailureStatus;
    }
    const bool outputIsTerminal = isatty(STDOUT_FILENO) == 1;
    if (!startMemoryAvailable()) {
        reportTooBig(outputIsTerminal);
        return outOfMemoryStatus;
    }
    // Before the first write: a closed pipe must be a failing write.
    signals::setUp(breakFlag);
    takeLocale();
    switch (const UsageRequest request = usageRequest(argc, argv); request.kind) {
    case UsageRequest::Kind::help: return answerUsage(unixHelpText());
    case UsageRequest::Kind::version: return answerUsage(versionText());
    case UsageRequest::Kind::refused: note(request.refusal); return usageStatus;
    case UsageRequest::Kind::run: break;
    }
    const std::optional<Settings> settings = readSettings();
    if (!settings) {
        return startOrEndFailureStatus;
    }
    if (!windowIsLargeEnough(outputIsTerminal)) {
        return startOrEndFailureStatus;
    }
    const std::optional<termios> screenModes = outputIsTerminal ? terminalModesOf(STDOUT_FILENO) : std::nullopt;

    try {
        devices.emplace(*settings, screenModes);
    } catch (const std::bad_alloc&) {
        devices.reset();
        reportTooBig(outputIsTerminal);
        return outOfMemoryStatus;
    } catch (const DisplayUnavailable& failure) {
        devices.reset();
        note(std::string("payback: ") + failure.what());
        return startOrEndFailureStatus;
    }
    // A window too small at start: the notice until it grows, or the user
    // gives up.
    if (auto* terminal = dynamic_cast<TerminalDisplay*>(devices->display.get());
        terminal != nullptr && !terminal->fitsPicture() && !waitForRoom(*terminal, devices->keyboard, breakFlag)) {
        devices.reset();
        return startOrEndFailureStatus;
    }
    return std::nullopt;
}

// The end, once for every way out of the run: the last screen, the terminal
// given back, and what could not be shown on the screen said on standard
// error.
int end(Devices& devices, const RunOutcome& outcome) {
    // Once restored, the terminal's modes make Ctrl+Z and Ctrl+\ signals
    // again; none may break into the last steps.
    signals::holdForEnd();
    int status = outcome.status;
    try {
        devices.console.finish();
    } catch (const std::bad_alloc&) {
        // The devices give the terminal back as they go.
    }
    if (const auto* batch = dynamic_cast<const BatchDisplay*>(devices.display.get());
        batch != nullptr && batch->writeError() != 0) {
        note(std::string("payback: no se pudo escribir la última pantalla: ") + std::strerror(batch->writeError()));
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

int main(int argc, char** argv) {
    std::optional<Devices> devices;
    if (const std::optional<int> endedAtStart = start(argc, argv, devices)) {
        return *endedAtStart;
    }
    const RunOutcome outcome = runToTheEnd(devices->console, devices->printer, devices->faults, devices->reserve);
    const int status = end(*devices, outcome);
    devices->port->endRun(outcome.byBreak);
    devices.reset();  // the printer target ends its command first
    writePrinterNotes(printerNotes, localeIsUtf8());
    return status;
}
