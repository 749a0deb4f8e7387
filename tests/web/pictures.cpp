// Writes the dialogue's pictures that the Unix tests compare with, as one
// JSON object on the standard output, for the browser tests (written in
// JavaScript) to compare the page with. Screens are arrays of 25 lines,
// printed reports arrays of bytes.

#include <cstdio>
#include <string>
#include <vector>

#include "dialogue_colours.h"
#include "dialogue_pictures.h"
#include "console/cp437.h"
#include "results_tables.h"
#include "store_faults.h"
#include "worked_example.h"

namespace {

// Goes byte by byte and leaves bytes of 0x80 and above as they are, so UTF-8 text stays UTF-8,
// which JSON takes. The comparison with 0x20 needs the unsigned value: where char is signed, the
// bytes of an accented letter would be negative and get escaped as control characters.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string list(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        out += (i > 0 ? "," : "") + quoted(texts[i]);
    }
    return out + "]";
}

// Takes its own copy, so that it can set the number of lines: a short screen gains empty lines and
// the array has the same length for each picture.
std::string screen(e2e::Screen lines) {
    lines.resize(e2e::screenLines);
    return list(lines);
}

// Numbers rather than a JSON string, because the report need not be valid UTF-8. Without the cast
// a byte such as 0xF3 could come out as -13 instead of 243.
std::string bytes(const std::string& report) {
    std::string out = "[";
    for (std::size_t i = 0; i < report.size(); ++i) {
        out += (i > 0 ? "," : "") + std::to_string(static_cast<unsigned char>(report[i]));
    }
    return out + "]";
}

// The report's lines as their glyphs look, without the line ends.
std::string glyphLines(const std::string& report) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < report.size(); ++i) {
        // A line enters the list only at its CR LF; the extra step of i passes over the LF. At the
        // last byte compare() sees one character, so a lone CR there is taken as a glyph.
        if (report.compare(i, 2, "\r\n") == 0) {
            lines.push_back(line);
            line.clear();
            ++i;
        } else {
            appendUtf8Glyph(line, static_cast<std::uint8_t>(report[i]));
        }
    }
    return list(lines);
}

std::string colours(const e2e::PcColours& pc) {
    return "{\"foreground\":" + std::to_string(pc.foreground) + ",\"background\":" + std::to_string(pc.background) +
           "}";
}

}  // namespace

int main() {
    using namespace e2e;
    const StoreFault fault = storeFaults().front();  // the cost of year 1 overflows
    Screen faultScreen = fault.beforeReport;
    faultScreen.resize(screenLines);
    faultScreen[static_cast<std::size_t>(fault.reportLine - 1)] = errorText(6, fault.position);

    // The object is put together by hand: each member after the first brings its own comma.
    std::string out = "{";
    out += "\"prompts\":" + list(prompts);
    out += ",\"confirmationQuestion\":" + quoted(confirmationQuestion);
    out += ",\"printOffer\":" + quoted(printOffer);
    out += ",\"continueOffer\":" + quoted(continueOffer);
    out += ",\"firstPromptLine\":" + std::to_string(firstPromptLine);
    out += ",\"typingColumn\":" + std::to_string(typingColumn);
    out += ",\"offerTypingColumn\":" + std::to_string(offerTypingColumn);
    out += ",\"dialogueColours\":" + colours(dialogueColours);
    out += ",\"errorReportColours\":" + colours(errorReportColours);
    out += ",\"titleScreen\":" + screen(entryScreen({}));
    out += ",\"workedExample\":" + list(workedExample);
    out += ",\"workedExampleAtPrintOffer\":" + screen(withQuestion(workedExampleTable(), printOffer));
    out += ",\"workedExampleReport\":" + bytes(workedExampleReport());
    out += ",\"workedExampleReportLines\":" + glyphLines(workedExampleReport());
    out += ",\"continueOfferScreen\":" + screen(withQuestion(Screen{}, continueOffer));
    out += ",\"neverPaidBack\":" + list(neverPaidBack);
    out += ",\"longTableAtPrintOffer\":" + screen(withQuestion(longTableAtItsEnd(), printOffer));
    out += ",\"overflowValues\":" + list(fault.values);
    out += ",\"overflowScreen\":" + screen(faultScreen);
    out += ",\"overflowReportLine\":" + std::to_string(fault.reportLine);
    out += ",\"overflowReportLength\":" + std::to_string(errorText(6, fault.position).size());
    out += ",\"overflowStatus\":6";
    out += "}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}
