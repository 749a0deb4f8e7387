/*
 * Turns the record of a run's printing into Spanish lines for the user, and makes quoted outside
 * text visible on a terminal. While a command runs, its error output is gathered under a size
 * limit. Later the text is built in a fixed order: reports printed, the one trouble, what was left
 * running or cut, then the command's own words. Both the target's name and those words go through
 * the same quoting, while the system supplies the wording for error numbers, signals and exit
 * statuses.
 */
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
    // Three significant digits drop trailing zeros: 1500 ms gives "1.5 s" and 500 ms gives "0.5
    // s".
    std::snprintf(text, sizeof text, "%.3g s", static_cast<double>(count) / 1000.0);
    return text;
}

// The length of the UTF-8 sequence at the start of `text` that stands for
// one printable character, 0 when the bytes are not one (a C1 control
// included).
std::size_t printableUtf8Length(std::string_view text)
{
    // The cast keeps bytes above 7Fh from turning negative where char is signed, which would break
    // the range tests below. Reading byte 0 needs a text that is not empty, which the caller's
    // loop ensures.
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    // A sequence cut off by the end of the text is refused here, before the loop could read past
    // it.
    if (length == 0 || text.size() < length) {
        return 0;
    }
    // The shift leaves just the payload bits of the lead byte: mask 1Fh for two bytes, 0Fh for
    // three, 07h for four. For C3 A9 the lead gives 3, and the next byte makes it 3 * 64 + 29h =
    // E9h.
    unsigned int code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Indexed by the sequence length, so the first two entries are fillers. A code below its entry
    // was written with more bytes than it needs: E0 80 AF decodes to 2Fh, under 800h, and is
    // refused.
    const unsigned int smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The last test drops 80h to 9Fh, which a two-byte sequence can encode: C2 9B gives 9Bh, a
    // control that some terminals obey like an escape sequence.
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code < 0xA0) {
        return 0;
    }
    return length;
}

}  // namespace

std::string visibleOnTerminal(std::string_view text, bool keepLines, QuotedText quoted)
{
    if (quoted == QuotedText::asItIs) {
        return std::string(text);
    }
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (keepLines && (byte == '\n' || byte == '\t')) {
            shown += static_cast<char>(byte);
            ++i;
        } else if (byte < 0x20) {
            shown += '^';
            // Adding 40h lands on the matching letter or sign: escape, 1Bh, becomes 5Bh, shown as
            // ^[.
            shown += static_cast<char>(byte + 0x40);
            ++i;
        } else if (byte == 0x7F) {
            shown += "^?";
            ++i;
        } else if (byte < 0x80) {
            shown += static_cast<char>(byte);
            ++i;
        } else if (const std::size_t length =
                       quoted == QuotedText::visibleUtf8 ? printableUtf8Length(text.substr(i)) : 0;
                   length > 0) {
            // The whole sequence is copied at once, since its later bytes would be shown as
            // hexadecimal if the loop met them alone.
            shown += text.substr(i, length);
            i += length;
        } else {
            // Only one byte is used up here, so decoding starts afresh at the next: C3 41 shows as
            // \xC3 followed by A.
            static constexpr char digits[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += digits[byte >> 4];
            shown += digits[byte & 0x0F];
            ++i;
        }
    }
    return shown;
}

void PrinterNotes::addCommandWords(const char* bytes, std::size_t count)
{
    // The size never passes the limit, because this is where the words are cut, so the subtraction
    // cannot wrap. With 4090 bytes held and 10 more coming, 6 are kept and the cut is recorded;
    // filling the limit exactly records none.
    const std::size_t room = wordsLimit - commandWords.size();
    if (count > room) {
        commandWordsCut = true;
        count = room;
    }
    commandWords.append(bytes, count);
}

std::string printerNotesText(const PrinterNotes& notes, const PrinterNotesWords& words, QuotedText quoted)
{
    const bool isCommand = notes.target.starts_with('|');
    // Line ends are not kept, so on a terminal a name holding one shows ^J and its note stays on a
    // single line.
    const std::string target = visibleOnTerminal(notes.target, false, quoted);
    const std::string printer = (isCommand ? "la orden de impresión " : "la impresora ") + target;
    const std::string reason = notes.error != 0 ? ": " + words.error(notes.error) : std::string();
    // A signal as a number, with its name where the system has one.
    const auto signalText = [&](int signal) {
        const std::string name = words.signalName(signal);
        return std::to_string(signal) + (!name.empty() ? " (" + name + ")" : std::string());
    };
    const auto howItEnded = [&] {
        // The signal is looked at first; with neither value known, the sentence just says that the
        // command ended.
        if (notes.exitSignal) {
            return " terminó por la señal " + signalText(*notes.exitSignal);
        }
        if (notes.exitStatus) {
            return " terminó con el estado " + words.exitStatus(*notes.exitStatus);
        }
        return std::string(" terminó");
    };
    // A command the program had to end: by which signal, where there is one.
    const std::string endedByProgram =
        !notes.endedByProgram ? std::string()
        : notes.endedWith     ? " y payback la terminó con la señal " + signalText(*notes.endedWith)
                              : std::string(" y payback la terminó");
    std::string text;
    const auto line = [&text](const std::string& said) { text += "payback: " + said + "\n"; };

    // Told apart from the trouble, so a run that printed two reports and failed on the third tells
    // both.
    if (notes.reportsPrinted > 0) {
        const bool one = notes.reportsPrinted == 1;
        line(std::to_string(notes.reportsPrinted) + (one ? " informe " : " informes ") +
             (isCommand ? (one ? "enviado a " : "enviados a ") : (one ? "agregado a " : "agregados a ")) +
             target);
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
        line(printer + " no tomó ningún byte durante " + secondsText(notes.timeout) + endedByProgram);
        break;
    case PrinterNotes::Trouble::cannotStart:
        line("no se puede iniciar " + printer + reason);
        break;
    case PrinterNotes::Trouble::stoppedReading:
        // When the program ended the command, the way it ended follows from that, so the note
        // names the program's act instead of the status.
        if (notes.endedByProgram) {
            line(printer + " dejó de leer antes del final del informe" + endedByProgram);
        } else {
            line(printer + howItEnded() + " antes de leer todo el informe");
        }
        break;
    case PrinterNotes::Trouble::failed:
        line(printer + howItEnded());
        break;
    case PrinterNotes::Trouble::readerLeft:
        line("el lector de " + printer + " se fue sin tomar " + std::to_string(notes.untaken) +
             (notes.untaken == 1 ? " byte" : " bytes") + " del informe");
        break;
    case PrinterNotes::Trouble::wantedTerminal:
        line(printer + " quiso usar la terminal, que no puede usar mientras payback la ocupa," + endedByProgram);
        break;
    }
    if (notes.leftRunning) {
        line(printer + " tiene el informe completo y sigue en marcha");
    }
    // These two flags stand outside the switch, as a command may be left going without any trouble
    // being recorded.
    if (notes.cutByBreak) {
        line("el informe quedó cortado por la interrupción: " + printer + " recibió " +
             std::to_string(notes.bytesGiven) + (notes.bytesGiven == 1 ? " byte" : " bytes"));
        line(printer + " (proceso " + std::to_string(notes.commandPid) +
             ") sigue en marcha, para terminar por su cuenta con lo recibido");
    }
    if (!notes.commandWords.empty()) {
        line(printer + " escribió:");
        text += visibleOnTerminal(notes.commandWords, true, quoted);
        // Closes an unfinished last line, which would otherwise run into the note about the cut or
        // whatever is written next.
        if (!notes.commandWords.ends_with('\n')) {
            text += '\n';
        }
        if (notes.commandWordsCut) {
            line("(recortado a " + std::to_string(PrinterNotes::wordsLimit) + " bytes)");
        }
    }
    return text;
}
