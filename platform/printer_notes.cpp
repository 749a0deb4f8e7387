#include "platform/printer_notes.h"

#include "platform/usage_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

std::string reason(int error) { return error != 0 ? std::string(": ") + std::strerror(error) : std::string(); }

// Seconds as the user sets them: whole when they are, else with a fraction.
std::string secondsText(std::chrono::milliseconds timeout)
{
    const auto count = timeout.count();
    if (count % 1000 == 0) {
        return std::to_string(count / 1000) + " s";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.3g s", static_cast<double>(count) / 1000.0);
    return text;
}

std::string howItEnded(const PrinterNotes& notes)
{
    if (notes.exitSignal) {
        const char* name = strsignal(*notes.exitSignal);
        return " terminó por la señal " + std::to_string(*notes.exitSignal) +
               (name != nullptr ? std::string(" (") + name + ")" : std::string());
    }
    if (notes.exitStatus) {
        return " terminó con el estado " + std::to_string(*notes.exitStatus);
    }
    return " terminó";
}


}  // namespace

void PrinterNotes::addCommandWords(const char* bytes, std::size_t count)
{
    const std::size_t room = wordsLimit - commandWords.size();
    if (count > room) {
        commandWordsCut = true;
        count = room;
    }
    commandWords.append(bytes, count);
}

std::string printerNotesText(const PrinterNotes& notes)
{
    const bool isCommand = notes.target.starts_with('|');
    const std::string printer = (isCommand ? "la orden de impresión " : "la impresora ") + notes.target;
    std::string text;
    const auto line = [&text](const std::string& words) { text += "payback: " + words + "\n"; };

    if (notes.reportsPrinted > 0) {
        const bool one = notes.reportsPrinted == 1;
        line(std::to_string(notes.reportsPrinted) + (one ? " informe " : " informes ") +
             (isCommand ? (one ? "enviado a " : "enviados a ") : (one ? "agregado a " : "agregados a ")) +
             notes.target);
    }
    switch (notes.trouble) {
    case PrinterNotes::Trouble::none:
        break;
    case PrinterNotes::Trouble::cannotOpen:
        line("no se puede abrir " + printer + reason(notes.error));
        break;
    case PrinterNotes::Trouble::stillLocked:
        line(printer + " siguió bloqueada por otro proceso durante " + secondsText(notes.timeout));
        break;
    case PrinterNotes::Trouble::writeFailed:
        line("error al escribir en " + printer + reason(notes.error));
        break;
    case PrinterNotes::Trouble::nothingTaken:
        line(printer + " no tomó ningún byte durante " + secondsText(notes.timeout));
        break;
    case PrinterNotes::Trouble::cannotStart:
        line("no se puede iniciar " + printer + reason(notes.error));
        break;
    case PrinterNotes::Trouble::stoppedReading:
        line(printer + howItEnded(notes) + " antes de leer todo el informe");
        break;
    case PrinterNotes::Trouble::failed:
        line(printer + howItEnded(notes));
        break;
    }
    if (notes.leftRunning) {
        line(printer + " tiene el informe completo y sigue en marcha");
    }
    if (!notes.commandWords.empty()) {
        line(printer + " escribió:");
        text += notes.commandWords;
        if (!notes.commandWords.ends_with('\n')) {
            text += '\n';
        }
        if (notes.commandWordsCut) {
            line("(recortado a " + std::to_string(PrinterNotes::wordsLimit) + " bytes)");
        }
    }
    return text;
}

void writePrinterNotes(const PrinterNotes& notes, bool utf8)
{
    const std::string text = printerNotesText(notes);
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
