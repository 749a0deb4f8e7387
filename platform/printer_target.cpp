/*
 * Chooses the kind of printer from the user's setting, and at the end tells what it did. The
 * chosen port gets a reference to the same notes that are later turned into text.
 */
#include "platform/printer_target.h"

#include "platform/command_printer_port.h"
#include "platform/file_printer_port.h"

std::unique_ptr<PrinterPort> makePrinterPort(const std::optional<std::string>& setting,
                                             std::chrono::milliseconds timeout, PrinterWait wait,
                                             PrinterNotes& notes)
{
    notes.timeout = timeout;
    if (!setting || setting->empty()) {
        notes.target = defaultPrinterFile;
        return std::make_unique<FilePrinterPort>(defaultPrinterFile, timeout, wait, notes);
    }
    // The notes keep the leading bar, by which their text tells a command from a file; the port
    // gets the command without it.
    notes.target = *setting;
    if (setting->front() == '|') {
        return std::make_unique<CommandPrinterPort>(setting->substr(1), timeout, wait, notes);
    }
    return std::make_unique<FilePrinterPort>(*setting, timeout, wait, notes);
}

void writePrinterNotes(const PrinterNotes& notes)
{
    const std::string text = printerNotesText(notes, systemPrinterWords(), standardErrorQuoting());
    if (!text.empty()) {
        writeToStandardError(text);
    }
}
