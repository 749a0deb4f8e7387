#include "platform/printer_notes.h"

#include <cstdio>

namespace {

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

std::string printerNotesText(const PrinterNotes& notes, const PrinterNotesWords& words)
{
    const bool isCommand = notes.target.starts_with('|');
    const std::string printer = (isCommand ? "la orden de impresión " : "la impresora ") + notes.target;
    const std::string reason = notes.error != 0 ? ": " + words.error(notes.error) : std::string();
    const auto howItEnded = [&] {
        if (notes.exitSignal) {
            const std::string name = words.signalName(*notes.exitSignal);
            return " terminó por la señal " + std::to_string(*notes.exitSignal) +
                   (!name.empty() ? " (" + name + ")" : std::string());
        }
        if (notes.exitStatus) {
            return " terminó con el estado " + words.exitStatus(*notes.exitStatus);
        }
        return std::string(" terminó");
    };
    std::string text;
    const auto line = [&text](const std::string& said) { text += "payback: " + said + "\n"; };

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
        line("no se puede abrir " + printer + reason);
        break;
    case PrinterNotes::Trouble::stillLocked:
        line(printer + " siguió bloqueada por otro proceso durante " + secondsText(notes.timeout));
        break;
    case PrinterNotes::Trouble::writeFailed:
        line("error al escribir en " + printer + reason);
        break;
    case PrinterNotes::Trouble::nothingTaken:
        line(printer + " no tomó ningún byte durante " + secondsText(notes.timeout));
        break;
    case PrinterNotes::Trouble::cannotStart:
        line("no se puede iniciar " + printer + reason);
        break;
    case PrinterNotes::Trouble::stoppedReading:
        line(printer + howItEnded() + " antes de leer todo el informe");
        break;
    case PrinterNotes::Trouble::failed:
        line(printer + howItEnded());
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
