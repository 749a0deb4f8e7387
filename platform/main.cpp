// The program on a Unix terminal: the console's devices met by the terminal
// (or plain streams), the printer target and the signals.

#include "console/arithmetic.h"
#include "console/break_flag.h"
#include "console/console.h"
#include "console/printer.h"
#include "console/program_end.h"
#include "console/run_time_error.h"
#include "dialogue/program.h"
#include "platform/batch_display.h"
#include "platform/printer_target.h"
#include "platform/signals.h"
#include "platform/terminal_display.h"
#include "platform/tty_keyboard.h"
#include "platform/usage_text.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <string>
#include <string_view>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int startFailureStatus = 1;
constexpr int outOfMemoryStatus = errorNumber(RunTimeError::outOfMemory);

std::optional<termios> modesOf(int fd) {
    termios modes;
    if (isatty(fd) && tcgetattr(fd, &modes) == 0) {
        return modes;
    }
    return std::nullopt;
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

// `--help` and `--version` answer and end; every other argument is ignored,
// as the program takes no command line.
std::optional<std::string> usageAnswer(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--help") {
            return helpText();
        }
        if (argument == "--version") {
            return versionText();
        }
    }
    return std::nullopt;
}

// The memory a session needs beyond the program's code and libraries, with
// room to spare (a whole session peaks at about 4 MiB resident, nearly all
// of it the libraries). Asked for once at start with plain malloc, so that a
// shortage is found before anything that could only report it by throwing,
// which itself needs memory.
constexpr std::size_t startReserve = 1 << 20;

bool startMemoryAvailable() {
    void* reserve = std::malloc(startReserve);
    if (reserve == nullptr) {
        return false;
    }
    // Touch it, so that the pages are really there, then give it back for the
    // session to use.
    std::memset(reserve, 0, startReserve);
    std::free(reserve);
    return true;
}

bool localeIsUtf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

}  // namespace

int main(int argc, char** argv) {
    if (!startMemoryAvailable()) {
        reportTooBig(isatty(STDOUT_FILENO) == 1);
        return outOfMemoryStatus;
    }
    std::setlocale(LC_ALL, "");
    if (const auto answer = usageAnswer(argc, argv)) {
        const std::string text = localeIsUtf8() ? *answer : withoutAccents(*answer);
        std::fputs(text.c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : startFailureStatus;
    }
    // The CGA retrace wait that this setting governs has no meaning on a
    // terminal; it is read and left alone.
    [[maybe_unused]] const char* const snowCheck = std::getenv("CGASNOWCHK");

    const bool outputIsTerminal = isatty(STDOUT_FILENO) == 1;
    if (outputIsTerminal) {
        if (const auto size = terminalSize(STDOUT_FILENO);
            size && (size->columns < TerminalDisplay::neededColumns ||
                     size->lines < TerminalDisplay::neededLines)) {
            std::fprintf(stderr, "payback: la terminal debe tener al menos %dx%d; tiene %dx%d\n",
                         TerminalDisplay::neededColumns, TerminalDisplay::neededLines,
                         size->columns, size->lines);
            return startFailureStatus;
        }
    }
    const std::optional<termios> outputModes = modesOf(STDOUT_FILENO);

    // The handlers keep a pointer to the flag until the process is gone.
    static BreakFlag breakFlag;
    signals::install(breakFlag);
    ignorePrinterSignals();

    std::unique_ptr<TtyKeyboard> keyboard;
    std::unique_ptr<Display> display;
    std::unique_ptr<PrinterPort> port;
    std::unique_ptr<Console> console;
    std::unique_ptr<Printer> printer;
    std::unique_ptr<StatementFaults> faults;
    auto releaseAll = [&] {
        signals::holdForEnd();
        faults.reset();
        printer.reset();
        console.reset();
        port.reset();
        display.reset();
        keyboard.reset();
    };
    try {
        // The keyboard first: the display takes its modes as the program's.
        keyboard = std::make_unique<TtyKeyboard>(STDIN_FILENO, signals::wakeDescriptor(), breakFlag);
        if (outputIsTerminal && outputModes) {
            auto terminal = std::make_unique<TerminalDisplay>(stdout, stdin, *outputModes);
            keyboard->setWakeHandler([shown = terminal.get()] { shown->followResize(); });
            display = std::move(terminal);
        } else {
            display = std::make_unique<BatchDisplay>(stdout);
        }
        port = makePrinterPort(std::getenv("PAYBACK_PRINTER"),
                               printerTimeoutFromSetting(std::getenv("PAYBACK_PRINTER_TIMEOUT")));
        console = std::make_unique<Console>(*display, *keyboard, breakFlag);
        printer = std::make_unique<Printer>(*port, *console);
        faults = std::make_unique<StatementFaults>(*console);
    } catch (const std::bad_alloc&) {
        releaseAll();
        reportTooBig(outputIsTerminal);
        return outOfMemoryStatus;
    } catch (const TerminalUnavailable& failure) {
        releaseAll();
        std::fprintf(stderr, "payback: %s\n", failure.what());
        return startFailureStatus;
    }

    int status = 0;
    try {
        runProgram(*console, *printer, *faults);
    } catch (const ProgramEnd& end) {
        status = end.exitStatus;
    }
    // Once restored, the terminal's modes make Ctrl+Z and Ctrl+\ signals
    // again; none may break into the last steps.
    signals::holdForEnd();
    console->finish();
    releaseAll();
    return status;
}
