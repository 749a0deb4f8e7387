#pragma once

#include "console/printer_port.h"
#include "platform/printer_notes.h"
#include "platform/unix/printer_wait.h"

#include <chrono>
#include <memory>

// The printer when PAYBACK_PRINTER is unset or empty, in the current directory.
inline constexpr const char* defaultPrinterFile = "payback.prn";

// The printer named by the value of PAYBACK_PRINTER (null when unset): the
// default file, "|command" run by /bin/sh -c, or a path appended to. Its
// waits listen to `wait`; what it did is kept in `notes`, which must outlive it.
std::unique_ptr<PrinterPort> makePrinterPort(const char* setting, std::chrono::milliseconds timeout,
                                             const PrinterWait& wait, PrinterNotes& notes);
