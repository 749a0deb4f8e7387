#include "dialogue_screens.h"

#include <algorithm>

namespace e2e {
namespace {

std::string rightAligned(std::string_view digits, std::size_t width) {
    std::string text(digits);
    // Longer text is left uncut; the test also keeps the unsigned subtraction from wrapping round.
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

// The three cells of a row around their fields, with the frame character
// that the device shows.
std::string rowWithFrame(std::string_view frame, std::string_view year, std::string_view cost,
                         std::string_view saving) {
    // Between the frames are 2+3+4+6+7+4+7+7+9 = 49 columns, the width of the rules above and
    // below the table. This holds while the year has at most 3 characters and the amounts at most
    // 7.
    return "      " + std::string(frame) + "  " + rightAligned(year, 3) + "    " + "      " + rightAligned(cost, 7) +
           "    " + "       " + rightAligned(saving, 7) + "         " + std::string(frame);
}

constexpr std::string_view crlf = "\r\n";

}  // namespace

const Screen tableHead = {
    "      ┌" + repeated("─", 49) + "┐",
    "      │  Año         Costo de la      Costo de ahorro   │",
    "      │              Instalación                        │",
    "      ├" + repeated("─", 49) + "┤",
};
const std::string tableFoot = "      └" + repeated("─", 49) + "┘";

std::string tableRow(std::string_view year, std::string_view cost, std::string_view saving) {
    return rowWithFrame("│", year, cost, saving);
}

Screen entryScreen(const std::vector<std::string>& typed) {
    Screen screen = titleBox;
    // Padding or cutting to the line before firstPromptLine puts the first prompt exactly on that
    // line, whatever the height of titleBox.
    screen.resize(firstPromptLine - 1);
    for (std::size_t i = 0; i < typed.size(); ++i) screen.push_back(prompts.at(i) + "? " + typed[i]);
    // The next prompt stands open, without an answer: after two typed values the third prompt is
    // shown. Once all are typed, none is open.
    if (typed.size() < prompts.size()) screen.push_back(prompts.at(typed.size()) + "? ");
    return screen;
}

Screen withQuestion(Screen screen, const std::string& question, const std::string& answer) {
    // Leaves one line free, so the question lands on line screenLines; anything the picture had
    // there is dropped.
    screen.resize(screenLines - 1);
    screen.push_back(std::string(9, ' ') + question + "? " + answer);
    return screen;
}

Screen scrolledUp(Screen screen, int times) {
    // Gives the rotation below its full range of lines even when the picture is short.
    screen.resize(screenLines);
    const auto first = screen.begin();
    for (int i = 0; i < times; ++i) {
        // Only the first windowLines lines move: the top one goes round to the bottom of the
        // window and is cleared there, while the lines under the window stay put.
        std::rotate(first, first + 1, first + windowLines);
        screen[windowLines - 1].clear();
    }
    return screen;
}

Screen afterTheEnd(Screen picture) {
    picture.resize(screenLines);
    // Here the whole screen moves up one line, the bottom line included, unlike in scrolledUp.
    picture.erase(picture.begin());
    picture.push_back("");
    return picture;
}

std::string errorText(int number, int position) {
    return "Error " + std::to_string(number) + "  at pgm-ctr: " + std::to_string(position) + " ";
}

testing::AssertionResult screenIs(const TerminalSession& session, const Screen& expected) {
    std::string differences;
    for (int line = 1; line <= screenLines; ++line) {
        const auto index = static_cast<std::size_t>(line - 1);
        // Lines past the end of the expected picture must be blank, and trailing blanks do not
        // count on either side.
        const std::string want = index < expected.size() ? trimmedRight(expected[index]) : std::string();
        const std::string shown = session.lineText(line, Trim::trailingBlanks);
        if (shown != want) {
            const std::string number = std::to_string(line);
            // Both texts start in the same column: 7 + digits + 11 characters before the expected
            // one, 11 + digits + 7 before the shown one.
            differences += "\n  line " + number + " expected |" + want + "|\n" + std::string(11 + number.size(), ' ') +
                           "shows |" + shown + "|";
        }
    }
    if (differences.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the screen differs:" << differences;
}

testing::AssertionResult waitForScreen(TerminalSession& session, const Screen& expected, CursorState cursor,
                                       std::string_view what) {
    const testing::AssertionResult reached =
        session.waitFor([&] { return screenIs(session, expected) && session.cursor() == cursor; }, what);
    if (reached) return reached;
    testing::AssertionResult failure = testing::AssertionFailure();
    // The screen is read again after the wait has failed, so that the message names just the parts
    // that still differ, lines or cursor, ahead of the wait's own message.
    if (const auto lines = screenIs(session, expected); !lines) failure << lines.message() << "\n";
    if (session.cursor() != cursor) {
        failure << "cursor expected " << testing::PrintToString(cursor) << ", is "
                << testing::PrintToString(session.cursor()) << "\n";
    }
    return failure << reached.message();
}

testing::AssertionResult cellsAre(const TerminalSession& session, int line, int first, int last,
                                  const CellColors& colors) {
    // Lines and columns count from 1 and last is included; the check stops at the first wrong
    // cell.
    for (int col = first; col <= last; ++col) {
        if (session.cellColors(line, col) != colors) {
            return testing::AssertionFailure() << "cell " << line << "," << col << " is "
                                               << testing::PrintToString(session.cellColors(line, col))
                                               << ", expected " << testing::PrintToString(colors) << "\n"
                                               << session.screenDump();
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult allCellsAre(const TerminalSession& session, const CellColors& colors) {
    for (int line = 1; line <= session.rows(); ++line) {
        if (auto result = cellsAre(session, line, 1, session.cols(), colors); !result) return result;
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult allCellsAfterTheEndAre(const TerminalSession& session, const CellColors& colors) {
    for (int line = 1; line < screenLines; ++line) {
        if (auto result = cellsAre(session, line, 1, session.cols(), colors); !result) return result;
    }
    // The bottom line is the exception: it must have default colours, since it is the one that
    // came in when the screen moved up.
    return cellsAre(session, screenLines, 1, session.cols(), CellColors{});
}

testing::AssertionResult typeAtPrompt(TerminalSession& session, int index, std::string_view value) {
    const int line = firstPromptLine + index;
    const std::string prompt = prompts.at(static_cast<std::size_t>(index)) + "? ";
    const testing::AssertionResult reached = session.waitFor(
        [&] {
            // The prompt text alone is not enough: the cursor must have reached the typing column
            // too before keys are sent.
            return session.lineText(line, Trim::trailingBlanks) == trimmedRight(prompt) &&
                   session.cursor() == CursorState{line, typingColumn, true};
        },
        "prompt " + std::to_string(index + 1) + " on line " + std::to_string(line));
    if (reached) session.sendKeys(std::string(value) + "\r");
    return reached;
}

testing::AssertionResult enterValues(TerminalSession& session, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Stops at the first prompt that does not appear, as later values would have no place to
        // go.
        if (auto typed = typeAtPrompt(session, static_cast<int>(i), values[i]); !typed) return typed;
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult answerQuestion(TerminalSession& session, const std::string& question,
                                        std::string_view answer) {
    const std::string shown = std::string(9, ' ') + question + "?";
    // One blank follows the question mark and columns count from 1: with a question of 23
    // characters, shown has 33, the blank is column 34 and typing starts at 35. The size is in
    // bytes, so this fits ASCII questions only.
    const int typing = static_cast<int>(shown.size()) + 2;
    const testing::AssertionResult reached = session.waitFor(
        [&] {
            return session.lineText(questionLine, Trim::trailingBlanks) == shown &&
                   session.cursor() == CursorState{questionLine, typing, true};
        },
        "the question \"" + question + "\" on line 25");
    if (reached) session.sendKeys(std::string(answer) + "\r");
    return reached;
}

testing::AssertionResult terminalGivenBack(const TerminalSession& session) {
    // Death by a signal is reported first, whatever the terminal modes are by then.
    if (session.endedBySignal()) return testing::AssertionFailure() << session.describeEnd();
    return sameModes(session.modesAtStart(), session.modesNow());
}

namespace printed {

std::string reportHead(const std::array<std::string, 5>& echoes) {
    const std::string indent(10, ' ');
    std::string bytes;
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
        // Nothing is put between prompt and echo, so each echo must bring its own separator. There
        // are five echoes, so prompts must not hold more.
        bytes += prompts[i] + echoes[i];
        bytes += crlf;
    }
    bytes += crlf;
    return bytes;
}

std::string tableHead() {
    std::string bytes;
    // A braced list in a range for needs elements of one type, hence the std::string around the
    // plain literals.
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
    // The one-byte frame keeps the columns equal to those on the screen, where the frame character
    // takes three bytes.
    return rowWithFrame("\xB3", year, cost, saving) + std::string(crlf);
}

std::string tableFoot() { return "      \xC0" + std::string(49, '\xC4') + "\xD9" + std::string(crlf); }

}  // namespace printed

}  // namespace e2e
