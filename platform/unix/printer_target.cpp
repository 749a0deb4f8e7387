/*
 * Chooses the printer port from the setting's first character and records the target and time-out
 * in the notes before the port is built.
 */
#include "platform/unix/printer_target.h"

#include "platform/unix/command_printer_port.h"
#include "platform/unix/file_printer_port.h"

std::unique_ptr<PrinterPort> makePrinterPort(const char* setting, std::chrono::milliseconds timeout,
                                             const PrinterWait& wait, PrinterNotes& notes)
{
    notes.timeout = timeout;
    if (setting == nullptr || *setting == '\0') {
        notes.target = defaultPrinterFile;
        return std::make_unique<FilePrinterPort>(defaultPrinterFile, timeout, wait, notes);
    }
    notes.target = setting;
    // With "|cat", the port gets "cat" while the notes keep the bar.
    if (*setting == '|') {
        return std::make_unique<CommandPrinterPort>(setting + 1, timeout, wait, notes);
    }
    return std::make_unique<FilePrinterPort>(setting, timeout, wait, notes);
}
