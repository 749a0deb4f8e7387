#include "fuzz/fuzz_support.h"
#include "report_pdf/page_layout.h"
#include "report_pdf/printer_lines.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Reads any bytes as printer output, in pieces whose size the first byte
// chooses. What is accepted must be lines of at most 80 printable bytes that
// give back the input when their line ends are put back; the pieces must not
// change the outcome; the pages must hold every line once.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t piece = data[0] % 16 + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    PrinterLineReader inPieces;
    bool fed = true;
    for (std::size_t at = 0; at < bytes.size() && fed; at += piece) {
        fed = inPieces.feed(bytes.substr(at, piece));
    }
    const bool accepted = fed && inPieces.finish();

    PrinterLineReader whole;
    const bool wholeAccepted = whole.feed(bytes) && whole.finish();
    require(accepted == wholeAccepted);
    require(inPieces.problem() == whole.problem());
    require(accepted == inPieces.problem().empty());
    if (!accepted) {
        return 0;
    }
    require(inPieces.reports() == whole.reports());

    std::string rejoined;
    std::size_t lines = 0;
    for (const PrintedReport& report : inPieces.reports()) {
        require(!report.empty());
        for (const PrinterLine& line : report) {
            require(line.size() <= PrinterLineReader::printerWidth);
            for (const char c : line) {
                const auto byte = static_cast<unsigned char>(c);
                require(byte >= 0x20 && byte != 0x7F);
            }
            rejoined += line + "\r\n";
            ++lines;
        }
    }
    // The last line may have come without its line end, or with its CR only.
    require(rejoined.compare(0, bytes.size(), bytes) == 0);
    require(rejoined.size() - bytes.size() <= 2);

    const std::size_t linesPerPage = data[0] % 7 + 1;
    std::size_t laidOut = 0;
    for (const PageText& page : layOutPages(inPieces.reports(), linesPerPage)) {
        require(!page.empty() && page.size() <= linesPerPage);
        laidOut += page.size();
    }
    require(laidOut == lines);
    return 0;
}
