// The dialogue run in process on the in-memory devices: a typed script in,
// the questions answered, the last screen, the printed bytes and the way the
// run ended out. The expected texts are the hand-written pictures that the
// end-to-end tests compare the terminal with.
#include "dialogue/program.h"

#include "console/console.h"
#include "console/printer.h"
#include "console/program_end.h"
#include "console/statement_faults.h"
#include "dialogue_pictures.h"
#include "fakes.h"
#include "console/cp437.h"
#include "road_texts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e {
namespace {

// A screen line as a terminal shows it, in UTF-8, trailing blanks trimmed.
std::string shownLine(const Console& console, int line) {
    std::string text;
    for (int column = 1; column <= ScreenBuffer::columns; ++column) {
        appendUtf8Glyph(text, console.cells().at(line, column).character);
    }
    return trimmedRight(text);
}

// Keys typed ahead, with the line that each Enter leaves on the screen: the
// question or prompt and its answer, in the order asked.
class AnsweringKeyboard final : public Keyboard {
public:
    explicit AnsweringKeyboard(BreakFlag& breakFlag) : breakFlag_(breakFlag), keys_(breakFlag) {}

    std::optional<Key> waitKey() override {
        const std::optional<Key> key = keys_.waitKey();
        if (key == keys::enter && console_ != nullptr) {
            answered.push_back(shownLine(*console_, console_->position().line));
        }
        return key;
    }
    bool keyPending() override { return keys_.keyPending(); }
    void discardTypeAhead() override { keys_.discardTypeAhead(); }
    // The break key is found by the look that many looks after that many Enters.
    void lookForBreak() override {
        if (breakAt && answered.size() == breakAt->enters && ++looksAfterEnters == breakAt->looks) {
            breakFlag_.request();
        }
        keys_.lookForBreak();
    }

    void watch(const Console& console) { console_ = &console; }
    void type(const std::string& characters) { keys_.type(characters); }
    bool allTaken() const { return keys_.keys.empty(); }

    struct BreakKeyAt {
        std::size_t enters;
        int looks;
    };
    std::optional<BreakKeyAt> breakAt;
    std::vector<std::string> answered;

private:
    BreakFlag& breakFlag_;
    int looksAfterEnters = 0;
    ScriptedKeyboard keys_;
    const Console* console_ = nullptr;
};

// A printer that raises the break while it takes the byte of that index.
class BreakingPrinterPort final : public PrinterPort {
public:
    explicit BreakingPrinterPort(BreakFlag& breakFlag) : breakFlag_(breakFlag) {}
    std::uint8_t sendByte(std::uint8_t byte) override {
        if (breakAtByte && bytes.size() == *breakAtByte) {
            breakFlag_.request();
        }
        bytes.push_back(static_cast<char>(byte));
        return 0;
    }
    std::uint8_t endReport() override {
        ++reportsEnded;
        return 0;
    }

    std::string bytes;
    std::optional<std::size_t> breakAtByte;
    int reportsEnded = 0;

private:
    BreakFlag& breakFlag_;
};

// How the run ended: runProgram returned (the normal end), or the end was
// thrown with a status (a break gives 0, a run-time error its number).
struct Ending {
    bool returned = false;
    int status = 0;
    friend bool operator==(const Ending&, const Ending&) = default;
};
void PrintTo(const Ending& ending, std::ostream* out) {
    *out << (ending.returned ? "returned" : "ended with status ")
         << (ending.returned ? "" : std::to_string(ending.status));
}
constexpr Ending normalEnd{true, 0};
constexpr Ending ended(int status) { return Ending{false, status}; }

struct DialogueRun {
    RecordingDisplay display;
    BreakFlag breakFlag;
    AnsweringKeyboard keyboard{breakFlag};
    BreakingPrinterPort port{breakFlag};
    Console console{display, keyboard, breakFlag};
    Printer printer{port, console};
    StatementFaults faults{console};

    Ending run(const std::string& keys) {
        keyboard.watch(console);
        keyboard.type(keys);
        try {
            runProgram(console, printer, faults);
            return normalEnd;
        } catch (const ProgramEnd& end) {
            return ended(end.exitStatus);
        }
    }

    Screen lastScreen() const {
        Screen screen;
        for (int line = 1; line <= screenLines; ++line) screen.push_back(shownLine(console, line));
        return screen;
    }
};

std::vector<std::string> trimmed(std::vector<std::string> lines) {
    for (std::string& line : lines) line = trimmedRight(line);
    return lines;
}
Screen allLines(Screen screen) {
    screen.resize(screenLines);
    return trimmed(screen);
}

// The lines answered at the five prompts and the confirmation.
std::vector<std::string> entryAnswers(const std::vector<std::string>& values,
                                      const std::string& confirmation) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < values.size(); ++i)
        lines.push_back(promptLine(static_cast<int>(i), values[i]));
    lines.push_back(questionLineText(confirmationQuestion, confirmation));
    return lines;
}
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::string roadKeys = "1000\r0\r300\r100\r0\r";
// 3E38 at 50 %: year 0 is written (the cost through the overflow marker);
// the cost of year 1, 4.5E38, does not fit a single.
const std::vector<std::string> overflowingValues = {"3E38", "50", "300", "100", "0"};

// The continue offer answered on a cleared screen: the line end after the
// answer scrolls the empty lines 1 to 24, line 25 stays.
Screen continueOfferAnswered(const std::string& answer) { return withQuestion({}, continueOffer, answer); }

struct DialogueCase {
    const char* name = "";
    std::string keys{};
    std::optional<std::size_t> breakAtPrinterByte{};
    std::optional<AnsweringKeyboard::BreakKeyAt> breakKeyAt{};
    Ending ending{};
    std::vector<std::string> answered{};  // the line each Enter left, in order
    Screen lastScreen{};
    std::string printed{};
};

void PrintTo(const DialogueCase& dialogueCase, std::ostream* out) { *out << dialogueCase.name; }

std::vector<DialogueCase> dialogueCases() {
    const std::string report = expectedReport();
    const std::string firstReportLine = report.substr(0, report.find("\r\n") + 2);
    const std::vector<std::string> roadAnswers = entryAnswers(typedValues, "");
    return {
        {.name = "OneCalculationNotPrinted",
         .keys = roadKeys + "\rN\rN\r",
         .ending = normalEnd,
         .answered = roadAnswers +
                     std::vector{questionLineText(printOffer, "N"), questionLineText(continueOffer, "N")},
         .lastScreen = continueOfferAnswered("N")},
        {.name = "OneCalculationPrinted",
         .keys = roadKeys + "\rS\rn\r",
         .ending = normalEnd,
         .answered = roadAnswers +
                     std::vector{questionLineText(printOffer, "S"), questionLineText(continueOffer, "n")},
         .lastScreen = continueOfferAnswered("n"),
         .printed = report},
        {.name = "ValuesEnteredAgainAfterN",
         .keys = "1\r2\r3\r4\r5\rN\r" + roadKeys + "S\rN\rx\r",
         .ending = normalEnd,
         .answered = entryAnswers({"1", "2", "3", "4", "5"}, "N") + entryAnswers(typedValues, "S") +
                     std::vector{questionLineText(printOffer, "N"), questionLineText(continueOffer, "x")},
         .lastScreen = continueOfferAnswered("x")},
        {.name = "TwoCalculationsTheSecondPrintedThenTheInputEnds",
         .keys = roadKeys + "\rN\rs\r" + roadKeys + "\rs\rS\r" + "1\r1\r1\r1\r1\r",
         .ending = ended(0),
         .answered = roadAnswers +
                     std::vector{questionLineText(printOffer, "N"), questionLineText(continueOffer, "s")} +
                     roadAnswers +
                     std::vector{questionLineText(printOffer, "s"), questionLineText(continueOffer, "S")} +
                     std::vector{promptLine(0, "1"), promptLine(1, "1"), promptLine(2, "1"),
                                 promptLine(3, "1"), promptLine(4, "1")},
         .lastScreen = withQuestion(entryScreen({"1", "1", "1", "1", "1"}), confirmationQuestion),
         .printed = report},
        {.name = "InputEndsAtTheThirdPrompt",
         .keys = "1000\r0\r",
         .ending = ended(0),
         .answered = {promptLine(0, "1000"), promptLine(1, "0")},
         .lastScreen = entryScreen({"1000", "0"})},
        // Six Enters take the values and the confirmation; the table's four
        // head lines and the three fields of year 0 each look for the break
        // first, so the eighth look stops it before the field of year 1.
        {.name = "BreakKeyWhileTheTableIsWritten",
         .keys = roadKeys + "\rS\rN\r",
         .breakKeyAt = AnsweringKeyboard::BreakKeyAt{6, 8},
         .ending = ended(0),
         .answered = roadAnswers,
         .lastScreen = tableHead + Screen{"      │    0             1000               200         │"}},
        {.name = "BreakWhileTheFirstReportLineIsSent",
         .keys = roadKeys + "\rS\rN\r",
         .breakAtPrinterByte = 0,
         .ending = ended(0),
         .answered = roadAnswers + std::vector{questionLineText(printOffer, "S")},
         .lastScreen = scrolledUp(withQuestion(tableOnScreen, printOffer, "S"), 1),
         .printed = firstReportLine},
        {.name = "OverflowInTheSecondRowOfTheTable",
         .keys = "3E38\r50\r300\r100\r0\r\rS\r",
         .ending = ended(6),
         .answered = entryAnswers(overflowingValues, ""),
         .lastScreen =
             tableHead + Screen{"      │    0          %3.000000005497756E+038                200         │",
                                "", errorText(6, 416)}},
    };
}

class DialogueInProcess : public ::testing::TestWithParam<DialogueCase> {};

TEST_P(DialogueInProcess, AnswersScreenPrinterAndEnd) {
    const DialogueCase& c = GetParam();
    DialogueRun run;
    run.port.breakAtByte = c.breakAtPrinterByte;
    run.keyboard.breakAt = c.breakKeyAt;
    const Ending ending = run.run(c.keys);

    EXPECT_EQ(ending, c.ending);
    EXPECT_EQ(run.keyboard.answered, trimmed(c.answered));
    EXPECT_EQ(run.lastScreen(), allLines(c.lastScreen));
    EXPECT_EQ(visible(run.port.bytes), visible(c.printed));
    if (c.ending.returned) {
        EXPECT_TRUE(run.keyboard.allTaken()) << "the last answer ends the run";
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, DialogueInProcess, ::testing::ValuesIn(dialogueCases()),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The run-time error report stands in light grey on black under the row it
// interrupted; the rest of the screen keeps bright white on blue.
TEST(DialogueInProcessColours, ErrorReportIsLightGreyOnBlack) {
    DialogueRun run;
    ASSERT_EQ(run.run("3E38\r50\r300\r100\r0\r\r"), ended(6));
    const std::size_t reportLength = errorText(6, 416).size();
    for (int column = 1; column <= ScreenBuffer::columns; ++column) {
        const auto expected = column <= static_cast<int>(reportLength) ? 0x07 : 0x1F;
        EXPECT_EQ(run.console.cells().at(7, column).attribute, expected) << "column " << column;
    }
    EXPECT_EQ(run.console.cells().at(5, 7).attribute, 0x1F);
    EXPECT_EQ(run.console.position(), (ScreenPosition{7, static_cast<int>(reportLength) + 1}));
}

}  // namespace
}  // namespace e2e
