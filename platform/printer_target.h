#pragma once

#include "console/printer_port.h"
#include "platform/printer_notes.h"
#include "platform/printer_wait.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

// The printer when PAYBACK_PRINTER is unset or empty, in the current folder.
inline constexpr const char* defaultPrinterFile = "payback.prn";

// The printer named by the value of PAYBACK_PRINTER, in UTF-8 (nothing when
// unset): the default file, "|command" run by the system's shell (/bin/sh
// -c, cmd.exe /c) with the report on its standard input, or a path or
// device appended to. Its waits listen to `wait`; what it did is kept in
// `notes`, which must outlive it.
std::unique_ptr<PrinterPort> makePrinterPort(const std::optional<std::string>& setting,
                                             std::chrono::milliseconds timeout, PrinterWait wait,
                                             PrinterNotes& notes);

// The notes' numbers in the system's words: its reason for an error, a
// signal's name, an exit status as the system's tools show it.
const PrinterNotesWords& systemPrinterWords();

// Writes the notes to standard error in the system's words, once the screen
// has been given back, their quoted text made visible on a terminal.
void writePrinterNotes(const PrinterNotes& notes);

// How the standard error shows the notes' quoted text: as it is for a file
// or a pipe, in visible letters on a terminal.
QuotedText standardErrorQuoting();
// Writes the notes' text (UTF-8) to standard error as the system shows it;
// a failed write is given up.
void writeToStandardError(const std::string& text);
