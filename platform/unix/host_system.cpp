#include "platform/unix/host_system.h"

#include "console/break_flag.h"
#include "platform/printer_notes.h"
#include "platform/unix/batch_display.h"
#include "platform/printer_target.h"
#include "platform/printer_wait.h"
#include "platform/unix/signals.h"
#include "platform/unix/standard_streams.h"
#include "platform/start_up_wait.h"
#include "platform/unix/terminal_display.h"
#include "platform/unix/tty_keyboard.h"
#include "platform/unix/usage_text.h"
#include "platform/usage_text.h"
#include "platform/wait_listener.h"
#include "platform/unix/locale_is_utf8.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <new>
#include <termios.h>
#include <unistd.h>

namespace {

// Set from the signal handlers and the keyboard; they keep a pointer to it
// until the process is gone.
BreakFlag breakFlag;

std::optional<termios> terminalModesOf(int fd) {
    termios modes;
    if (isatty(fd) && tcgetattr(fd, &modes) == 0) {
        return modes;
    }
    return std::nullopt;
}

// A signal's wake: a stop asked for, a continue after one, a resize. The
// terminal's display follows each; the keyboard takes its modes again after
// a stop.
void followSignals(TerminalDisplay& terminal, TtyKeyboard& keyboard) {
    if (signals::takeStopRequest()) {
        // Stopped and continued, or not stopped at all where nothing could
        // continue it: the program's terminal again.
        terminal.giveBackForStop();
        signals::stopNow();
        keyboard.resumeModes();
        terminal.resumeAfterStop();
    }
    if (signals::takeContinueNotice()) {
        keyboard.resumeModes();
        terminal.resumeAfterStop();
    }
    if (signals::takeResizeRequest()) {
        terminal.followResize();
    }
}

}  // namespace

BreakFlag& HostSystem::breakFlag() { return ::breakFlag; }

bool HostSystem::openStandardStreams() { return openMissingStandardStreams(); }

bool HostSystem::outputIsScreen() { return isatty(STDOUT_FILENO) == 1; }

// The text at the top left corner in bright white on blue, without a line
// end, before anything else is shown.
void HostSystem::reportTooBig(bool onScreen) {
    static constexpr char text[] = "Program too big to fit in memory";
    static constexpr char onTerminal[] = "\033[1;1H\033[0;97;44mProgram too big to fit in memory\033[0m";
    const char* bytes = onScreen ? onTerminal : text;
    const std::size_t length = onScreen ? sizeof onTerminal - 1 : sizeof text - 1;
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, bytes, length);
}

void HostSystem::listenForBreak() { signals::setUp(::breakFlag); }

// Where no locale is set at all (LANG and the LC_ variables unset, as in a
// minimal system, a container or cron) the character type would be C's
// ASCII while the terminal is almost surely UTF-8: as Python does, the
// character type becomes C.UTF-8 where the system has it. A locale chosen by
// LC_ALL, or a character type other than C or POSIX, is kept. The printer
// command's environment is left as it was.
void HostSystem::takeLocale() {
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

std::vector<std::string> HostSystem::arguments() {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc_; ++i) {
        arguments.emplace_back(argv_[i]);
    }
    return arguments;
}

std::string HostSystem::helpText() { return unixHelpText(); }

// In plain letters outside a UTF-8 locale.
std::optional<std::string> HostSystem::writeAnswer(const std::string& text) {
    const std::string shown = localeIsUtf8() ? text : withoutAccents(text);
    errno = 0;
    if (std::fputs(shown.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 && !std::ferror(stdout)) {
        return std::nullopt;
    }
    return std::strerror(errno != 0 ? errno : EIO);
}

// In plain letters outside a UTF-8 locale.
void HostSystem::note(const std::string& line) {
    try {
        const std::string text = (localeIsUtf8() ? line : withoutAccents(line)) + "\n";
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
    } catch (const std::bad_alloc&) {
        // Nothing more can be said.
    }
}

std::optional<std::string> HostSystem::environment(const char* name) {
    if (const char* const value = std::getenv(name)) {
        return value;
    }
    return std::nullopt;
}

// A terminal smaller than the screen is refused with one line, unless the
// keys come from it too: then the display shows a notice and waits for the
// window to grow. (0x0, a terminal that does not know its size, is smaller.)
std::optional<std::string> HostSystem::windowRefusal(bool outputIsScreen) {
    if (!outputIsScreen || isatty(STDIN_FILENO) == 1) {
        return std::nullopt;
    }
    const std::optional<TerminalSize> size = terminalSize(STDOUT_FILENO);
    if (!size || fitsPicture(*size)) {
        return std::nullopt;
    }
    return "payback: la terminal debe tener al menos " + std::to_string(TerminalDisplay::neededColumns) + "x" +
           std::to_string(TerminalDisplay::neededLines) + "; tiene " + std::to_string(size->columns) + "x" +
           std::to_string(size->lines);
}

SystemDevices HostSystem::makeDevices(const RunSettings& settings, WaitListener& listener, PrinterNotes& notes) {
    const std::optional<termios> screenModes = terminalModesOf(STDOUT_FILENO);
    SystemDevices devices;
    // The keyboard first: the display takes its modes as the program's.
    auto keyboard = std::make_unique<TtyKeyboard>(STDIN_FILENO, signals::wakeDescriptor(), ::breakFlag);
    TtyKeyboard& keys = *keyboard;
    devices.keyboard = std::move(keyboard);
    if (screenModes) {
        auto terminal = std::make_unique<TerminalDisplay>(stdout, stdin, *screenModes, signals::wakeDescriptor(),
                                                          [] { return ::breakFlag.requested(); });
        TerminalDisplay& shown = *terminal;
        keys.setWakeHandler([&shown, &keys] { followSignals(shown, keys); });
        devices.window = &shown;
        devices.input = &keys;
        devices.display = std::move(terminal);
    } else {
        auto batch = std::make_unique<BatchDisplay>(stdout);
        devices.lastScreen = batch.get();
        devices.display = std::move(batch);
    }
    printerWake_.descriptor = signals::wakeDescriptor();
    devices.port = makePrinterPort(settings.printer, settings.printerTimeout, PrinterWait(&listener, &printerWake_),
                                   notes);
    return devices;
}

bool HostSystem::waitForRoom(ScreenWindow& window, KeyWait& input) {
    return ::waitForRoom(window, input, ::breakFlag);
}

// Once restored, the terminal's modes make Ctrl+Z and Ctrl+\ signals again;
// none may break into the last steps.
void HostSystem::holdForEnd() { signals::holdForEnd(); }

void HostSystem::writePrinterNotes(const PrinterNotes& notes) { ::writePrinterNotes(notes); }
