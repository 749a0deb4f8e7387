#include "platform/windows/host_system.h"

#include "console/break_flag.h"
#include "platform/printer_notes.h"
#include "platform/wait_listener.h"
#include "platform/windows/batch_display.h"
#include "platform/windows/byte_keyboard.h"
#include "platform/windows/console_break.h"
#include "platform/windows/console_display.h"
#include "platform/windows/console_keyboard.h"
#include "platform/printer_target.h"
#include "platform/printer_wait.h"
#include "platform/windows/standard_streams.h"
#include "platform/start_up_wait.h"
#include "platform/windows/usage_text.h"
#include "platform/windows/wide_text.h"

#include <cstdlib>

#include <windows.h>

namespace {

// Set from the console's control handler and the keyboard, which keep a
// pointer to it until the process is gone.
BreakFlag breakFlag;
ConsoleBreak consoleBreak(breakFlag);

HANDLE standardInput() { return GetStdHandle(STD_INPUT_HANDLE); }
HANDLE standardOutput() { return GetStdHandle(STD_OUTPUT_HANDLE); }

}  // namespace

BreakFlag& HostSystem::breakFlag() { return ::breakFlag; }

bool HostSystem::openStandardStreams() { return openMissingStandardStreams(); }

bool HostSystem::outputIsScreen() { return isConsole(standardOutput()); }

// The text at the top left corner of the window in bright white on blue,
// without a line end, before anything else is shown.
void HostSystem::reportTooBig(bool onScreen) {
    static constexpr wchar_t text[] = L"Program too big to fit in memory";
    constexpr DWORD length = sizeof text / sizeof text[0] - 1;
    const HANDLE output = standardOutput();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (onScreen && GetConsoleScreenBufferInfo(output, &info)) {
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

void HostSystem::listenForBreak() { consoleBreak.install(); }

std::vector<std::string> HostSystem::arguments() {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc_; ++i) {
        arguments.push_back(utf8FromWide(argv_[i]));
    }
    return arguments;
}

std::string HostSystem::helpText() { return windowsHelpText(); }

std::optional<std::string> HostSystem::writeAnswer(const std::string& text) {
    if (writeText(standardOutput(), text)) {
        return std::nullopt;
    }
    const DWORD error = GetLastError();
    return windowsErrorText(error != 0 ? error : ERROR_WRITE_FAULT);
}

void HostSystem::note(const std::string& line) { ::note(line); }

std::optional<std::string> HostSystem::environment(const char* name) {
    if (const wchar_t* const value = _wgetenv(wideFromUtf8(name).c_str())) {
        return utf8FromWide(value);
    }
    return std::nullopt;
}

SystemDevices HostSystem::makeDevices(const RunSettings& settings, WaitListener& listener, PrinterNotes& notes) {
    // The picture is drawn in the console only when the keys come from it
    // too; otherwise the run is a batch run. Keys typed in a console are read
    // as keys even then: its line input would echo them and end each line
    // twice.
    const bool keysFromConsole = isConsole(standardInput());
    const bool onConsole = isConsole(standardOutput()) && keysFromConsole;

    SystemDevices devices;
    ConsoleKeyboard* consoleKeys = nullptr;
    if (keysFromConsole) {
        auto keyboard = std::make_unique<ConsoleKeyboard>(standardInput(), consoleBreak.breakEvent(), ::breakFlag);
        consoleKeys = keyboard.get();
        devices.keyboard = std::move(keyboard);
    } else {
        devices.keyboard = std::make_unique<ByteKeyboard>(standardInput(), consoleBreak.breakEvent(), ::breakFlag);
    }
    if (onConsole) {
        auto console = std::make_unique<ConsoleDisplay>(standardOutput());
        ConsoleDisplay& shown = *console;
        consoleKeys->setWakeHandler([&shown] { shown.followResize(); });
        devices.window = &shown;
        devices.input = consoleKeys;
        devices.display = std::move(console);
    } else {
        auto batch = std::make_unique<BatchDisplay>(standardOutput());
        devices.lastScreen = batch.get();
        devices.display = std::move(batch);
    }
    printerWake_.breakEvent = consoleBreak.breakEvent();
    devices.port = makePrinterPort(settings.printer, settings.printerTimeout, PrinterWait(&listener, &printerWake_),
                                   notes);
    return devices;
}

bool HostSystem::waitForRoom(ScreenWindow& window, KeyWait& input) {
    return ::waitForRoom(window, input, ::breakFlag);
}

void HostSystem::writePrinterNotes(const PrinterNotes& notes) { ::writePrinterNotes(notes); }

// A close of the console may let the process go now.
void HostSystem::runOver() { consoleBreak.markConsoleGivenBack(); }
