// One calculation in a Windows console from the title screen to the end, as
// a user at a console window goes through it: 1000, 0, 300, 100 and 0, the
// table of years 0 to 4, the printed report, no second calculation. And the
// break key at the first prompt.

#include <string>
#include <vector>

#include "console_screens.h"
#include "road_texts.h"

namespace console_e2e {
namespace {

using e2e::confirmationQuestion;
using e2e::continueOffer;
using e2e::dialogueColours;
using e2e::firstPromptLine;
using e2e::printOffer;
using e2e::questionLine;
using e2e::typedValues;
using e2e::typingColumn;
using e2e::withQuestion;

// The entry screen after the first `typed` values of the road.
Screen roadEntry(int typed) {
    return e2e::entryScreen(std::vector<std::string>(typedValues.begin(), typedValues.begin() + typed));
}

const CursorState atOffer{questionLine, e2e::offerTypingColumn, true};

class RoadTest : public testing::Test {
protected:
    void SetUp() override { session.start(withPrinterFile(session, "printer.prn")); }

    void expectReportPrinted() const {
        const auto printed = readFileBytes(session.workPath("printer.prn"));
        ASSERT_TRUE(printed.has_value()) << "no printer file";
        EXPECT_EQ(e2e::visible(*printed), e2e::visible(e2e::expectedReport()));
        EXPECT_EQ(session.workDirEntries(), std::vector<std::string>{"printer.prn"});
    }

    ConsoleSession session;
};

TEST_F(RoadTest, OneCalculationWithThePrintedReport) {
    for (int i = 0; i < static_cast<int>(typedValues.size()); ++i) {
        ASSERT_TRUE(waitForScreen(session, roadEntry(i), {firstPromptLine + i, typingColumn, true},
                                  "prompt " + std::to_string(i + 1)));
        if (i == 0) {
            // The title in code page 437's glyphs, bright white on blue.
            EXPECT_TRUE(allCellsAre(session, dialogueColours));
            EXPECT_EQ(session.cellChar(1, 1), L'\u2554');
            EXPECT_EQ(session.cellChar(1, 2), L'\u2550');
            EXPECT_EQ(session.cellChar(2, 1), L'\u2551');
            EXPECT_EQ(session.cellChar(3, 25), L'C');
            EXPECT_EQ(session.cellChar(3, 26), L'\u00e1');
        }
        session.type(typedValues[static_cast<std::size_t>(i)] + "\r");
    }

    // An empty line under the last entry, the question on line 25.
    const Screen confirmation = withQuestion(roadEntry(5), confirmationQuestion);
    ASSERT_TRUE(waitForScreen(session, confirmation, {questionLine, e2e::confirmationTypingColumn, true},
                              "the confirmation"));
    EXPECT_TRUE(allCellsAre(session, dialogueColours));
    session.type("\r");  // the empty answer accepts the values

    ASSERT_TRUE(waitForScreen(session, withQuestion(e2e::tableOnScreen, printOffer), atOffer,
                              "the table and the print offer"));
    EXPECT_TRUE(allCellsAre(session, dialogueColours));
    session.type("S\r");

    ASSERT_TRUE(waitForScreen(session, withQuestion({}, continueOffer), atOffer,
                              "the continue offer on a cleared screen"));
    session.type("N\r");

    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    // The last screen stays, with the cursor on a fresh line under it.
    EXPECT_TRUE(endedShowing(session, withQuestion({}, continueOffer, "N")));
    EXPECT_TRUE(allCellsAfterTheEndAre(session, dialogueColours));
    expectReportPrinted();
}

TEST_F(RoadTest, KeysTypedAheadAreTakenByTheLaterQuestions) {
    ASSERT_TRUE(waitForScreen(session, roadEntry(0), {firstPromptLine, typingColumn, true}, "the first prompt"));
    session.type("1000\r0\r300\r100\r0\r\rS\rN\r");

    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd() << "\n" << session.screenDump();
    EXPECT_TRUE(endedShowing(session, withQuestion({}, continueOffer, "N")));
    expectReportPrinted();
}

// Ctrl+\ at the first prompt: the program ends as at its normal end,
// without a word, and prints nothing.
TEST_F(RoadTest, TheBreakKeyAtTheFirstPromptEndsQuietly) {
    const Screen firstPrompt = roadEntry(0);
    ASSERT_TRUE(waitForScreen(session, firstPrompt, {firstPromptLine, typingColumn, true}, "the first prompt"));
    session.press(breakKey);

    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    EXPECT_TRUE(endedShowing(session, firstPrompt));
    EXPECT_TRUE(allCellsAfterTheEndAre(session, dialogueColours));
    EXPECT_EQ(session.workDirEntries(), std::vector<std::string>{});
    EXPECT_EQ(session.errorOutput(), "");
}

}  // namespace
}  // namespace console_e2e
