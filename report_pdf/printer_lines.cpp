#include "report_pdf/printer_lines.h"

#include "dialogue/screen_texts.h"

#include <cstdio>

namespace {

constexpr char carriageReturn = '\r';
constexpr char lineFeed = '\n';

std::string hexByte(unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", byte);
    return text;
}

// Printable code page 437: the ASCII characters from the blank on, and the
// upper half (accented letters, frame pieces). The control bytes and 7Fh are
// never part of the printed text.
bool printable(unsigned char byte) { return byte >= 0x20 && byte != 0x7F; }

}  // namespace

bool PrinterLineReader::feed(std::string_view bytes) {
    if (!problem_.empty()) {
        return false;
    }
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        ++bytesRead_;
        if (afterCarriageReturn_) {
            if (c != lineFeed) {
                return refuse("en la línea " + std::to_string(lineNumber_) + " hay un CR sin LF");
            }
            afterCarriageReturn_ = false;
            if (lineLength_ > printerWidth) {
                return refuseWidth();
            }
            endLine();
            continue;
        }
        if (c == carriageReturn) {
            afterCarriageReturn_ = true;
            lineStarted_ = true;
            continue;
        }
        if (c == lineFeed) {
            return refuse("la línea " + std::to_string(lineNumber_) +
                          " termina en LF sin CR (¿un texto ya convertido? los bytes de la impresora "
                          "terminan cada línea en CR LF)");
        }
        if (!printable(byte)) {
            return refuse("el byte " + hexByte(byte) + " de la línea " + std::to_string(lineNumber_) +
                          " no es un carácter imprimible");
        }
        // A line too long is refused at its end, where a line end without
        // CR can still show that it is text of another kind; a line longer
        // than any text line at once.
        if (++lineLength_ > printerWidth) {
            if (lineLength_ > longestLineLooked) {
                return refuseWidth();
            }
            continue;
        }
        line_.push_back(c);
        lineStarted_ = true;
    }
    return true;
}

bool PrinterLineReader::finish() {
    if (!problem_.empty()) {
        return false;
    }
    if (bytesRead_ == 0) {
        return refuse("la entrada está vacía");
    }
    if (lineLength_ > printerWidth) {
        return refuseWidth();
    }
    if (lineStarted_) {
        afterCarriageReturn_ = false;
        endLine();
    }
    return true;
}

bool PrinterLineReader::refuse(std::string why) {
    problem_ = std::move(why);
    return false;
}

bool PrinterLineReader::refuseWidth() {
    return refuse("la línea " + std::to_string(lineNumber_) + " tiene más de " + std::to_string(printerWidth) +
                  " columnas");
}

std::vector<ReadLine> PrinterLineReader::takeLines() {
    std::vector<ReadLine> taken;
    taken.swap(lines_);
    return taken;
}

std::vector<PrintedReport> PrinterLineReader::reports() const {
    std::vector<PrintedReport> reports;
    for (const ReadLine& line : lines_) {
        if (reports.empty() || line.startsReport) {
            reports.emplace_back();
        }
        reports.back().push_back(line.text);
    }
    return reports;
}

void PrinterLineReader::endLine() {
    const bool startsReport = !anyLine_ || line_ == screen_texts::reportHeaderBox[0];
    anyLine_ = true;
    lines_.push_back({std::move(line_), startsReport});
    line_.clear();
    lineLength_ = 0;
    lineStarted_ = false;
    ++lineNumber_;
}
