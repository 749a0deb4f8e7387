#include "platform/printer_notes.h"

#include "platform/usage_text.h"

#include <cerrno>
#include <cstring>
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

std::string printerNotesText(const PrinterNotes& notes, QuotedText quoted)
{
    return printerNotesText(notes, PrinterNotesWords{errorText, signalName, exitStatusText}, quoted);
}

void writePrinterNotes(const PrinterNotes& notes, bool utf8)
{
    const QuotedText quoted = ::isatty(STDERR_FILENO) != 1 ? QuotedText::asItIs
                              : utf8                       ? QuotedText::visibleUtf8
                                                           : QuotedText::visibleAscii;
    const std::string text = printerNotesText(notes, quoted);
    if (text.empty()) {
        return;
    }
    // The terminal, when it shows the picture, was left with its cursor on a
    // fresh line below it: the notes start there.
    const std::string shown = utf8 ? text : withoutAccents(text);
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
