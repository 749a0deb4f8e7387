#pragma once

#include "console/printer_port.h"
#include "platform/printer_notes.h"
#include "platform/printer_wait.h"

#include <chrono>
#include <memory>

// How long a printer may take a byte before it counts as timed out, unless
// PAYBACK_PRINTER_TIMEOUT says otherwise.
inline constexpr std::chrono::milliseconds defaultPrinterTimeout{30000};

// The printer when PAYBACK_PRINTER is unset or empty, in the current directory.
inline constexpr const char* defaultPrinterFile = "payback.prn";

// The printer named by the value of PAYBACK_PRINTER (null when unset): the
// default file, "|command" run by /bin/sh -c, or a path appended to. Its
// waits listen to `wait`; what it did is kept in `notes`, which must outlive it.
std::unique_ptr<PrinterPort> makePrinterPort(const char* setting, std::chrono::milliseconds timeout,
                                             const PrinterWait& wait, PrinterNotes& notes);

// The time-out from the value of PAYBACK_PRINTER_TIMEOUT: a positive number of
// seconds, fractions allowed, at most a day; anything else gives the default.
std::chrono::milliseconds printerTimeoutFromSetting(const char* value);

// A printer command that ends early (SIGPIPE) or a file size limit (SIGXFSZ)
// must come back as a write error rather than end the program.
void ignorePrinterSignals();
