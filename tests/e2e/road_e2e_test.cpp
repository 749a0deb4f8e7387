// One calculation from the title screen to the end, as a user at a terminal
// goes through it: 1000, 0, 300, 100 and 0, the table of years 0 to 4, the
// printed report, no second calculation. And the break at the first prompt.

#include <signal.h>

#include <string>
#include <string_view>
#include <vector>

#include "road_texts.h"
#include "terminal_session.h"

namespace e2e {
namespace {

constexpr int screenLines = 25;
constexpr int firstPromptLine = 9;
// A 59-character prompt and "? " leave the typing at column 62.
constexpr int typingColumn = 62;
// Questions stand at line 25, column 10.
constexpr int questionLine = 25;
const std::string questionIndent(9, ' ');
// After the 44-character confirmation and "? " typing starts at column 56,
// after the 39-character offers at column 51.
constexpr int confirmationTypingColumn = 56;
constexpr int offerTypingColumn = 51;

using Screen = std::vector<std::string>;  // lines 1 to 25; missing lines are blank

Screen entryScreen(int valuesTyped) {
    Screen screen = titleBox;
    screen.resize(firstPromptLine - 1);
    for (int i = 0; i < valuesTyped; ++i) screen.push_back(prompts[i] + "? " + typedValues[i]);
    if (valuesTyped < static_cast<int>(prompts.size())) screen.push_back(prompts[valuesTyped] + "? ");
    return screen;
}

Screen withQuestion(Screen screen, const std::string& question, const std::string& answer = "") {
    screen.resize(screenLines - 1);
    screen.push_back(questionIndent + question + "? " + answer);
    return screen;
}

// The last picture as the 25-line window shows it after the end: the cursor
// went to a fresh line under it, which scrolled the window by one line.
Screen afterTheEnd(Screen screen) {
    screen.resize(screenLines);
    screen.erase(screen.begin());
    screen.push_back("");
    return screen;
}

class RoadTest : public testing::Test {
protected:
    void SetUp() override {
        session.start({.environment = {{"PAYBACK_PRINTER", session.workPath("printer.prn").string()}},
                       .errorOutputApart = true});
    }

    testing::AssertionResult screenIs(const Screen& expected) const {
        std::string differences;
        for (int line = 1; line <= screenLines; ++line) {
            const std::string want =
                line <= static_cast<int>(expected.size()) ? trimmedRight(expected[line - 1]) : std::string();
            const std::string shown = session.lineText(line, Trim::trailingBlanks);
            if (shown != want) {
                const std::string number = std::to_string(line);
                differences += "\n  line " + number + " expected |" + want + "|\n" +
                               std::string(11 + number.size(), ' ') + "shows |" + shown + "|";
            }
        }
        if (differences.empty()) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the screen differs:" << differences;
    }

    // Waits for the whole screen and the cursor; on failure tells which
    // lines differ, then shows the screen.
    testing::AssertionResult waitForScreen(const Screen& expected, CursorState cursor, std::string_view what) {
        const testing::AssertionResult reached =
            session.waitFor([&] { return screenIs(expected) && session.cursor() == cursor; }, what);
        if (reached) return reached;
        testing::AssertionResult failure = testing::AssertionFailure();
        if (const auto lines = screenIs(expected); !lines) failure << lines.message() << "\n";
        if (session.cursor() != cursor) {
            failure << "cursor expected " << testing::PrintToString(cursor) << ", is "
                    << testing::PrintToString(session.cursor()) << "\n";
        }
        return failure << reached.message();
    }

    testing::AssertionResult allCellsAre(const CellColors& colors, int lastLine = screenLines) const {
        for (int line = 1; line <= lastLine; ++line) {
            for (int col = 1; col <= session.cols(); ++col) {
                if (session.cellColors(line, col) != colors) {
                    return testing::AssertionFailure()
                           << "cell " << line << "," << col << " is " << testing::PrintToString(session.cellColors(line, col))
                           << ", expected " << testing::PrintToString(colors) << "\n"
                           << session.screenDump();
                }
            }
        }
        return testing::AssertionSuccess();
    }

    void expectTerminalGivenBack() const {
        EXPECT_FALSE(session.endedBySignal()) << session.describeEnd();
        EXPECT_TRUE(sameModes(session.modesAtStart(), session.modesNow()));
    }

    void expectReportPrinted() const {
        const auto printed = readFileBytes(session.workPath("printer.prn"));
        ASSERT_TRUE(printed.has_value()) << "no printer file";
        EXPECT_EQ(visible(*printed), visible(expectedReport()));
        EXPECT_EQ(session.workDirEntries(), std::vector<std::string>{"printer.prn"});
    }

    // Column 1 of the fresh line under the picture.
    static constexpr CursorState endCursor{.line = 25, .col = 1, .visible = true};

    TerminalSession session;
};

TEST_F(RoadTest, OneCalculationWithThePrintedReport) {
    const CellColors brightWhiteOnBlue = pcColors(15, 1);

    for (int i = 0; i < static_cast<int>(typedValues.size()); ++i) {
        ASSERT_TRUE(waitForScreen(entryScreen(i), {firstPromptLine + i, typingColumn, true},
                                  "prompt " + std::to_string(i + 1)));
        if (i == 0) {
            EXPECT_TRUE(allCellsAre(brightWhiteOnBlue));
            EXPECT_EQ(session.cellChar(1, 1), U'╔');
            EXPECT_EQ(session.cellChar(3, 25), U'C');
            EXPECT_EQ(session.cellChar(3, 26), U'á');
        }
        session.sendKeys(typedValues[i] + "\r");
    }

    // An empty line under the last entry, the question on line 25.
    Screen confirmation = withQuestion(entryScreen(5), confirmationQuestion);
    ASSERT_TRUE(waitForScreen(confirmation, {questionLine, confirmationTypingColumn, true}, "the confirmation"));
    EXPECT_EQ(session.cellColors(questionLine, 10), brightWhiteOnBlue);
    EXPECT_EQ(session.cellColors(14, 1), brightWhiteOnBlue);
    session.sendKeys("\r");  // the empty answer accepts the values

    ASSERT_TRUE(waitForScreen(withQuestion(tableOnScreen, printOffer), {questionLine, offerTypingColumn, true},
                              "the table and the print offer"));
    EXPECT_TRUE(allCellsAre(brightWhiteOnBlue));
    session.sendKeys("S\r");

    ASSERT_TRUE(waitForScreen(withQuestion({}, continueOffer), {questionLine, offerTypingColumn, true},
                              "the continue offer on a cleared screen"));
    session.sendKeys("N\r");

    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    expectTerminalGivenBack();
    // The last screen stays, with the cursor on a fresh line under it.
    EXPECT_TRUE(screenIs(afterTheEnd(withQuestion({}, continueOffer, "N")))) << session.screenDump();
    EXPECT_EQ(session.cursor(), endCursor);
    EXPECT_TRUE(allCellsAre(brightWhiteOnBlue, screenLines - 1));
    expectReportPrinted();
}

TEST_F(RoadTest, KeysTypedAheadAreTakenByTheLaterQuestions) {
    ASSERT_TRUE(waitForScreen(entryScreen(0), {firstPromptLine, typingColumn, true}, "the first prompt"));
    session.sendKeys("1000\r0\r300\r100\r0\r\rS\rN\r");

    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd() << "\n" << session.screenDump();
    expectTerminalGivenBack();
    EXPECT_TRUE(screenIs(afterTheEnd(withQuestion({}, continueOffer, "N")))) << session.screenDump();
    EXPECT_EQ(session.cursor(), endCursor);
    expectReportPrinted();
}

// The break key and the signals that act as it, at the first prompt: the
// program ends as at its normal end, without a word, and prints nothing.
struct BreakCase {
    const char* name;
    std::string_view keys;  // sent when not empty
    int signalNumber;       // sent otherwise
};

void PrintTo(const BreakCase& breakCase, std::ostream* out) { *out << breakCase.name; }

class BreakAtFirstPromptTest : public RoadTest, public testing::WithParamInterface<BreakCase> {};

TEST_P(BreakAtFirstPromptTest, EndsQuietly) {
    const Screen firstPrompt = entryScreen(0);
    const CursorState atPrompt{firstPromptLine, typingColumn, true};
    ASSERT_TRUE(waitForScreen(firstPrompt, atPrompt, "the first prompt"));

    if (!GetParam().keys.empty()) {
        session.sendKeys(GetParam().keys);
    } else {
        session.sendSignal(GetParam().signalNumber);
    }

    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    expectTerminalGivenBack();
    // No report: the screen is the one of the prompt, the cursor visible on
    // a fresh line under it.
    EXPECT_TRUE(screenIs(afterTheEnd(firstPrompt))) << session.screenDump();
    EXPECT_EQ(session.cursor(), endCursor);
    EXPECT_EQ(session.workDirEntries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(BreakWays, BreakAtFirstPromptTest,
                         testing::Values(BreakCase{"CtrlBackslash", "\x1C", 0}, BreakCase{"SIGINT", "", SIGINT},
                                         BreakCase{"SIGQUIT", "", SIGQUIT}, BreakCase{"SIGTERM", "", SIGTERM},
                                         BreakCase{"SIGHUP", "", SIGHUP}),
                         [](const testing::TestParamInfo<BreakCase>& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace e2e
