/*
 * Builds the expected screens and printed bytes out of the header's constant texts. The screen
 * functions take a picture by value and return the changed copy, so they can be chained, for
 * instance an entry screen given a question and then scrolled. The functions in printed give code
 * page 437 bytes with their line ends instead. Both kinds share the prompts and rowWithFrame, so a
 * change to either alters screen and report together.
 */
#include "dialogue_pictures.h"

#include <algorithm>

namespace e2e {
namespace {

// "12" in width 3 becomes " 12". A text wider than its field is returned whole and pushes the rest
// of the row to the right.
std::string rightAligned(std::string_view digits, std::size_t width) {
    std::string text(digits);
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

// The three cells of a row around their fields, with the frame character
// that the device shows.
std::string rowWithFrame(std::string_view frame, std::string_view year, std::string_view cost,
                         std::string_view saving) {
    // Between the frames stand 2+3+4+6+7+4+7+7+9 = 49 columns, the length of the rules in the
    // table's head and foot. The frame is a string because it takes several bytes in UTF-8 but one
    // in code page 437.
    return "      " + std::string(frame) + "  " + rightAligned(year, 3) + "    " + "      " +
           rightAligned(cost, 7) + "    " + "       " + rightAligned(saving, 7) + "         " +
           std::string(frame);
}

constexpr std::string_view crlf = "\r\n";

}  // namespace

// The piece is a string, since a box character is more than one byte in UTF-8. A count of 0 or
// less gives an empty text.
std::string repeated(std::string_view piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

std::string trimmedRight(std::string text) {
    // For a text of blanks only, the search returns npos, and npos + 1 wraps to 0, so everything
    // is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string visible(std::string_view bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        // A plain char may be negative, and its shifted value would then index outside hex.
        const auto byte = static_cast<unsigned char>(c);
        // '<' itself is written as <3C>, so it cannot be mistaken for the start of an escaped
        // byte.
        if (byte >= 0x20 && byte < 0x7F && byte != '<') {
            text += c;
        } else {
            text += '<';
            text += hex[byte >> 4];
            text += hex[byte & 0xF];
            text += '>';
            // CR LF shows as <0D><0A> followed by a real line break.
            if (byte == '\n') text += '\n';
        }
    }
    return text;
}

std::string tableRow(std::string_view year, std::string_view cost, std::string_view saving) {
    return rowWithFrame("│", year, cost, saving);
}

Screen withRows(const std::vector<std::string>& rows) {
    Screen screen = tableHead;
    screen.insert(screen.end(), rows.begin(), rows.end());
    screen.push_back(tableFoot);
    return screen;
}

std::string promptLine(int index, std::string_view typed) {
    // at() throws for an index outside the five prompts; a negative one becomes a huge number in
    // the cast and throws too.
    return prompts.at(static_cast<std::size_t>(index)) + "? " + std::string(typed);
}

std::string questionLineText(std::string_view question, std::string_view answer) {
    return std::string(9, ' ') + std::string(question) + "? " + std::string(answer);
}

Screen entryScreen(const std::vector<std::string>& typed) {
    Screen screen = titleBox;
    screen.resize(firstPromptLine - 1);
    for (std::size_t i = 0; i < typed.size(); ++i)
        screen.push_back(promptLine(static_cast<int>(i), typed[i]));
    if (typed.size() < prompts.size()) screen.push_back(promptLine(static_cast<int>(typed.size())));
    return screen;
}

Screen withQuestion(Screen screen, const std::string& question, const std::string& answer) {
    screen.resize(screenLines - 1);
    screen.push_back(questionLineText(question, answer));
    return screen;
}

Screen scrolledUp(Screen screen, int times) {
    // Gives rotate its 24 lines even for a short picture. It must come before first is taken, as
    // growing could invalidate the iterator.
    screen.resize(screenLines);
    const auto first = screen.begin();
    for (int i = 0; i < times; ++i) {
        std::rotate(first, first + 1, first + windowLines);
        screen[windowLines - 1].clear();
    }
    return screen;
}

Screen afterTheEnd(Screen picture) {
    picture.resize(screenLines);
    picture.erase(picture.begin());
    picture.push_back("");
    return picture;
}

std::string errorText(int number, int position) {
    return "Error " + std::to_string(number) + "  at pgm-ctr: " + std::to_string(position) + " ";
}

namespace printed {

std::string reportHead(const std::array<std::string, 5>& echoes) {
    const std::string indent(10, ' ');
    std::string bytes;
    // A hex escape swallows every hex digit after it. The letters that follow here, such as l and
    // n, are none, so each escape stays one byte.
    for (const std::string& line : {
             indent + "\xC9" + std::string(44, '\xCD') + "\xBB",
             indent + "\xBA              - B I X O L -                 \xBA",
             indent + "\xBA    C\xA0lculo del tiempo de amortizaci\xA2n      \xBA",
             indent + "\xBA              Versi\xA2n 1.0/89                \xBA",
             indent + "\xC8" + std::string(44, '\xCD') + "\xBC",
             std::string(),
             std::string(),
         }) {
        bytes += line;
        bytes += crlf;
    }
    for (std::size_t i = 0; i < prompts.size(); ++i) {
        // The echo follows the label directly, without the "? " of the screen. The labels are
        // plain ASCII, so the same bytes serve in both encodings.
        bytes += prompts[i] + echoes[i];
        bytes += crlf;
    }
    bytes += crlf;
    return bytes;
}

std::string tableHead() {
    std::string bytes;
    for (const std::string& line : {
             "      \xDA" + std::string(49, '\xC4') + "\xBF",
             std::string("      \xB3  A\xA4o         Costo de la      Costo de ahorro   \xB3"),
             std::string("      \xB3              Instalaci\xA2n                        \xB3"),
             "      \xC3" + std::string(49, '\xC4') + "\xB4",
         }) {
        bytes += line;
        bytes += crlf;
    }
    return bytes;
}

std::string tableRow(std::string_view year, std::string_view cost, std::string_view saving) {
    return rowWithFrame("\xB3", year, cost, saving) + std::string(crlf);
}

std::string tableFoot() { return "      \xC0" + std::string(49, '\xC4') + "\xD9" + std::string(crlf); }

}  // namespace printed

std::string sizeNoticeLine(int columns, int lines, const std::string& grow, const std::string& breakKey) {
    return "payback necesita 80x25 (hay " + std::to_string(columns) + "x" + std::to_string(lines) + "): agrande a " +
           grow + ". " + breakKey + " para salir";
}

}  // namespace e2e
