// The printer notes in Unix words: the C library's reasons and signal names,
// on standard error in the locale's letters.

#include "platform/printer_target.h"

#include "platform/usage_text.h"
#include "platform/unix/locale_is_utf8.h"

#include <cerrno>
#include <cstring>
#include <langinfo.h>
#include <unistd.h>

namespace {

std::string errorText(int error) { return std::strerror(error); }

std::string signalName(int signal)
{
    const char* name = strsignal(signal);
    return name != nullptr ? name : "";
}

std::string exitStatusText(int status) { return std::to_string(status); }

}  // namespace

const PrinterNotesWords& systemPrinterWords()
{
    static const PrinterNotesWords words{errorText, signalName, exitStatusText};
    return words;
}

QuotedText standardErrorQuoting()
{
    return ::isatty(STDERR_FILENO) != 1 ? QuotedText::asItIs
           : localeIsUtf8()             ? QuotedText::visibleUtf8
                                        : QuotedText::visibleAscii;
}

// The terminal, when it shows the picture, was left with its cursor on a
// fresh line below it: the notes start there. Without accents outside a
// UTF-8 locale.
void writeToStandardError(const std::string& text)
{
    const std::string shown = localeIsUtf8() ? text : withoutAccents(text);
    for (std::size_t sent = 0; sent < shown.size();) {
        const ssize_t written = ::write(STDERR_FILENO, shown.data() + sent, shown.size() - sent);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(written);
    }
}
