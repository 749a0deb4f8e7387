#include "platform/windows/printer_notes.h"

#include "platform/windows/wide_text.h"

#include <cstdio>
#include <string>

namespace {

std::string errorText(int error) { return windowsErrorText(static_cast<DWORD>(error)); }

// Windows ends no process by a signal.
std::string noSignalName(int) { return {}; }

// An exception's code, such as C0000005h for an access violation, is told
// as Windows tools show it.
std::string exitStatusText(int status)
{
    const auto code = static_cast<DWORD>(status);
    if (code < 0x80000000u) {
        return std::to_string(code);
    }
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(code));
    return text;
}

}  // namespace

const PrinterNotesWords& windowsPrinterWords()
{
    static const PrinterNotesWords words{errorText, noSignalName, exitStatusText};
    return words;
}
