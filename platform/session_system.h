#pragma once

#include "console/display.h"
#include "console/keyboard.h"
#include "console/printer_port.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BreakFlag;
class KeyWait;
class LastScreenOutput;
class ScreenWindow;
class WaitListener;
struct PrinterNotes;

// What the environment asks for, read and checked before the screen is touched.
struct RunSettings {
    std::optional<std::string> printer;  // PAYBACK_PRINTER as UTF-8, nothing when unset
    std::chrono::milliseconds printerTimeout{};
};

// The devices a system makes for a run. The members are destroyed in the
// reverse order: the printer target, then the display, then the keyboard,
// which gives the input its modes back last.
struct SystemDevices {
    std::unique_ptr<Keyboard> keyboard;
    std::unique_ptr<Display> display;
    std::unique_ptr<PrinterPort> port;
    // The display's window, where the user can make it smaller than the
    // picture, with the keyboard's wait that lets it grow: both or neither.
    ScreenWindow* window = nullptr;
    KeyWait* input = nullptr;
    // The display, where it writes the last screen as text at the end.
    const LastScreenOutput* lastScreen = nullptr;
};

// What a session asks of the system it runs on: the primitives whose ways
// differ from one system to another. Text is UTF-8 everywhere.
class SessionSystem {
public:
    // The break, set from outside the program's flow; it lives as long as
    // the process.
    virtual BreakFlag& breakFlag() = 0;

    // Standard streams that are missing are opened on the null device. False
    // when that cannot be done.
    virtual bool openStandardStreams() = 0;
    // Whether the standard output is a screen (a terminal, a console).
    virtual bool outputIsScreen() = 0;
    // The start-up failure for want of memory: its text at the top left
    // corner when `onScreen`, else the bare text.
    virtual void reportTooBig(bool onScreen) = 0;
    // The break's sources set up: signals, or the console's control events.
    virtual void listenForBreak() = 0;
    // The user's locale taken, where the system has one to take.
    virtual void takeLocale() = 0;

    // The command line's arguments, after the program's name.
    virtual std::vector<std::string> arguments() = 0;
    // The text of --help on this system.
    virtual std::string helpText() = 0;
    // Writes the answer to --help or --version to the standard output;
    // the system's words for why when it could not, nothing when it could.
    virtual std::optional<std::string> writeAnswer(const std::string& text) = 0;
    // One line to standard error, as the system shows it (in plain letters
    // where the locale cannot show accents).
    virtual void note(const std::string& line) = 0;
    // The value of an environment variable, nothing when it is unset.
    virtual std::optional<std::string> environment(const char* name) = 0;
    // The line that refuses a window too small for the picture, where the
    // program cannot wait for it to grow; nothing when it can run.
    virtual std::optional<std::string> windowRefusal(bool outputIsScreen) = 0;

    // The devices of the run. Their printer waits listen to `listener`; the
    // printer target keeps what it did in `notes`, which outlive it. Throws
    // DisplayUnavailable for a screen that cannot be driven, and
    // std::bad_alloc.
    virtual SystemDevices makeDevices(const RunSettings& settings, WaitListener& listener,
                                      PrinterNotes& notes) = 0;
    // The notice until the window has grown to the picture: true once it
    // fits, false when the user gave up first.
    virtual bool waitForRoom(ScreenWindow& window, KeyWait& input) = 0;

    // From the decision to end on, nothing from outside (a signal) may break
    // into the last steps.
    virtual void holdForEnd() = 0;
    // The printer notes to standard error, once the screen has been given back.
    virtual void writePrinterNotes(const PrinterNotes& notes) = 0;
    // The devices are gone and the notes told: the process may end at any time.
    virtual void runOver() = 0;

protected:
    ~SessionSystem() = default;
};
