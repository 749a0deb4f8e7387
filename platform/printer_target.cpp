#include "platform/printer_target.h"

#include "platform/command_printer_port.h"
#include "platform/file_printer_port.h"

#include <charconv>
#include <cmath>
#include <csignal>
#include <cstring>
#include <system_error>

namespace {

constexpr double longestTimeoutSeconds = 24.0 * 60.0 * 60.0;

}  // namespace

std::unique_ptr<PrinterPort> makePrinterPort(const char* setting, std::chrono::milliseconds timeout,
                                             const PrinterWait& wait, PrinterNotes& notes)
{
    notes.timeout = timeout;
    if (setting == nullptr || *setting == '\0') {
        notes.target = defaultPrinterFile;
        return std::make_unique<FilePrinterPort>(defaultPrinterFile, timeout, wait, notes);
    }
    notes.target = setting;
    if (*setting == '|') {
        return std::make_unique<CommandPrinterPort>(setting + 1, timeout, wait, notes);
    }
    return std::make_unique<FilePrinterPort>(setting, timeout, wait, notes);
}

std::chrono::milliseconds printerTimeoutFromSetting(const char* value)
{
    if (value == nullptr) {
        return defaultPrinterTimeout;
    }
    // from_chars reads a decimal point whatever the locale says.
    const char* end = value + std::strlen(value);
    double seconds = 0.0;
    const auto [stop, error] = std::from_chars(value, end, seconds);
    if (error != std::errc{} || stop != end || !std::isfinite(seconds) || seconds <= 0.0) {
        return defaultPrinterTimeout;
    }
    const double milliseconds = std::ceil(std::fmin(seconds, longestTimeoutSeconds) * 1000.0);
    return std::chrono::milliseconds{static_cast<std::chrono::milliseconds::rep>(milliseconds)};
}

void ignorePrinterSignals()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    sigaction(SIGXFSZ, &ignore, nullptr);
}
