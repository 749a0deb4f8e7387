// The printer notes in Windows words: errors as the system words them, an
// exit status as a number, in hexadecimal when it is an exception's code;
// on standard error as UTF-16 to a console, UTF-8 bytes elsewhere.

#include "platform/printer_target.h"

#include "platform/windows/standard_streams.h"
#include "platform/windows/wide_text.h"

#include <cstdio>
#include <string>

#include <windows.h>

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

const PrinterNotesWords& systemPrinterWords()
{
    static const PrinterNotesWords words{errorText, noSignalName, exitStatusText};
    return words;
}

QuotedText standardErrorQuoting()
{
    return isConsole(::GetStdHandle(STD_ERROR_HANDLE)) ? QuotedText::visibleUtf8 : QuotedText::asItIs;
}

void writeToStandardError(const std::string& text) { writeText(::GetStdHandle(STD_ERROR_HANDLE), text); }
