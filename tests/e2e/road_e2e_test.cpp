// One calculation from the title screen to the end, as a user at a terminal
// goes through it: 1000, 0, 300, 100 and 0, the table of years 0 to 4, the
// printed report, no second calculation. And the break at the first prompt.

#include <signal.h>

#include <string>
#include <string_view>
#include <vector>

#include "dialogue_screens.h"

namespace e2e {
namespace {

// The entry screen after the first `typed` values of the road.
Screen roadEntry(int typed) {
    return entryScreen(std::vector<std::string>(typedValues.begin(), typedValues.begin() + typed));
}

class RoadTest : public testing::Test {
protected:
    void SetUp() override {
        session.start({.environment = {{"PAYBACK_PRINTER", session.workPath("printer.prn").string()}},
                       .errorOutputApart = true});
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
        ASSERT_TRUE(waitForScreen(session, roadEntry(i), {firstPromptLine + i, typingColumn, true},
                                  "prompt " + std::to_string(i + 1)));
        if (i == 0) {
            EXPECT_TRUE(allCellsAre(session, brightWhiteOnBlue));
            EXPECT_EQ(session.cellChar(1, 1), U'╔');
            EXPECT_EQ(session.cellChar(3, 25), U'C');
            EXPECT_EQ(session.cellChar(3, 26), U'á');
        }
        session.sendKeys(typedValues[i] + "\r");
    }

    // An empty line under the last entry, the question on line 25.
    Screen confirmation = withQuestion(roadEntry(5), confirmationQuestion);
    ASSERT_TRUE(waitForScreen(session, confirmation, {questionLine, confirmationTypingColumn, true}, "the confirmation"));
    EXPECT_EQ(session.cellColors(questionLine, 10), brightWhiteOnBlue);
    EXPECT_EQ(session.cellColors(14, 1), brightWhiteOnBlue);
    session.sendKeys("\r");  // the empty answer accepts the values

    ASSERT_TRUE(waitForScreen(session, withQuestion(tableOnScreen, printOffer), {questionLine, offerTypingColumn, true},
                              "the table and the print offer"));
    EXPECT_TRUE(allCellsAre(session, brightWhiteOnBlue));
    session.sendKeys("S\r");

    ASSERT_TRUE(waitForScreen(session, withQuestion({}, continueOffer), {questionLine, offerTypingColumn, true},
                              "the continue offer on a cleared screen"));
    session.sendKeys("N\r");

    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    EXPECT_TRUE(terminalGivenBack(session));
    // The last screen stays, with the cursor on a fresh line under it.
    EXPECT_TRUE(screenIs(session, afterTheEnd(withQuestion({}, continueOffer, "N")))) << session.screenDump();
    EXPECT_EQ(session.cursor(), endCursor);
    EXPECT_TRUE(allCellsAfterTheEndAre(session, brightWhiteOnBlue));
    expectReportPrinted();
}

TEST_F(RoadTest, KeysTypedAheadAreTakenByTheLaterQuestions) {
    ASSERT_TRUE(waitForScreen(session, roadEntry(0), {firstPromptLine, typingColumn, true}, "the first prompt"));
    session.sendKeys("1000\r0\r300\r100\r0\r\rS\rN\r");

    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd() << "\n" << session.screenDump();
    EXPECT_TRUE(terminalGivenBack(session));
    EXPECT_TRUE(screenIs(session, afterTheEnd(withQuestion({}, continueOffer, "N")))) << session.screenDump();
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
    const Screen firstPrompt = roadEntry(0);
    const CursorState atPrompt{firstPromptLine, typingColumn, true};
    ASSERT_TRUE(waitForScreen(session, firstPrompt, atPrompt, "the first prompt"));

    if (!GetParam().keys.empty()) {
        session.sendKeys(GetParam().keys);
    } else {
        session.sendSignal(GetParam().signalNumber);
    }

    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    EXPECT_TRUE(terminalGivenBack(session));
    // No report: the screen is the one of the prompt, the cursor visible on
    // a fresh line under it.
    EXPECT_TRUE(screenIs(session, afterTheEnd(firstPrompt))) << session.screenDump();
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
