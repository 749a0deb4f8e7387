/*
 * Turns one setting string into a printer port, and later turns the notes gathered about that port
 * into text on standard error. The timeout and the target are put in the notes before the port is
 * built, and the port gets the same notes object by reference. The same object can therefore be
 * given to writePrinterNotes at the end.
 */
#include "platform/windows/printer_target.h"

#include "platform/windows/command_printer_port.h"
#include "platform/windows/file_printer_port.h"
#include "platform/windows/printer_wait.h"
#include "platform/windows/printer_notes.h"
#include "platform/windows/wide_text.h"

std::unique_ptr<PrinterPort> makePrinterPort(const wchar_t* setting, std::chrono::milliseconds timeout,
                                             const PrinterWaitHooks& hooks, PrinterNotes& notes)
{
    notes.timeout = timeout;
    const PrinterWait wait(hooks);
    if (setting == nullptr || *setting == L'\0') {
        notes.target = utf8FromWide(defaultPrinterFile);
        return std::make_unique<FilePrinterPort>(defaultPrinterFile, timeout, wait, notes);
    }
    notes.target = utf8FromWide(setting);
    // The first character alone chooses a command: "|sort" is noted whole as the target, while the
    // port gets "sort". A lone "|" reaches the port as an empty command.
    if (*setting == L'|') {
        return std::make_unique<CommandPrinterPort>(setting + 1, timeout, wait, notes);
    }
    return std::make_unique<FilePrinterPort>(setting, timeout, wait, notes);
}

void writePrinterNotes(const PrinterNotes& notes)
{
    const HANDLE errors = ::GetStdHandle(STD_ERROR_HANDLE);
    if (errors == nullptr || errors == INVALID_HANDLE_VALUE) {
        return;
    }
    // A console takes the text as UTF-16, whatever its code page, with what
    // the notes quote shown in visible letters; a file or a pipe gets UTF-8
    // bytes as they are.
    DWORD mode = 0;
    const bool console = ::GetConsoleMode(errors, &mode) != 0;
    const std::string text =
        printerNotesText(notes, windowsPrinterWords(), console ? QuotedText::visibleUtf8 : QuotedText::asItIs);
    if (text.empty()) {
        return;
    }
    if (console) {
        const std::wstring wide = wideFromUtf8(text);
        // WriteConsoleW counts UTF-16 units and may take fewer than offered, so each turn goes on
        // from the first unit not yet taken. A call that takes none ends the loop, which would
        // otherwise never finish.
        for (std::size_t sent = 0; sent < wide.size();) {
            DWORD written = 0;
            if (!::WriteConsoleW(errors, wide.data() + sent, static_cast<DWORD>(wide.size() - sent), &written,
                                 nullptr) ||
                written == 0) {
                return;
            }
            sent += written;
        }
        return;
    }
    for (std::size_t sent = 0; sent < text.size();) {
        DWORD written = 0;
        if (!::WriteFile(errors, text.data() + sent, static_cast<DWORD>(text.size() - sent), &written, nullptr) ||
            written == 0) {
            return;
        }
        sent += written;
    }
}
