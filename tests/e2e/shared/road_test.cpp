// One calculation from the title screen to the end, as a user goes through
// it on every system: 1000, 0, 300, 100 and 0, the table of years 0 to 4,
// the printed report, no second calculation. And the break key at the
// first prompt.

#include <memory>
#include <string>
#include <vector>

#include "program_screens.h"
#include "system_under_test.h"

namespace e2e {
namespace {

// The entry screen after the first `typed` values of the road.
Screen roadEntry(int typed) {
    return entryScreen(std::vector<std::string>(typedValues.begin(), typedValues.begin() + typed));
}

const CursorState atOffer{questionLine, offerTypingColumn, true};

class Road : public testing::Test {
protected:
    void SetUp() override { session->startProgram({.environment = {{"PAYBACK_PRINTER", session->workPathText("printer.prn")}}}); }

    void expectReportPrinted() const {
        const auto printed = readFileBytes(session->workPath("printer.prn"));
        ASSERT_TRUE(printed.has_value()) << "no printer file";
        EXPECT_EQ(visible(*printed), visible(expectedReport()));
        EXPECT_EQ(session->workDirEntries(), std::vector<std::string>{"printer.prn"});
    }

    std::unique_ptr<ProgramSession> session = newProgramSession();
};

TEST_F(Road, OneCalculationWithThePrintedReport) {
    for (int i = 0; i < static_cast<int>(typedValues.size()); ++i) {
        ASSERT_TRUE(waitForScreen(*session, roadEntry(i), {firstPromptLine + i, typingColumn, true},
                                  "prompt " + std::to_string(i + 1)));
        if (i == 0) {
            // The title in code page 437's glyphs, bright white on blue.
            EXPECT_TRUE(allCellsAre(*session, dialogueColours));
            EXPECT_EQ(session->cellChar(1, 1), U'\u2554');
            EXPECT_EQ(session->cellChar(1, 2), U'\u2550');
            EXPECT_EQ(session->cellChar(2, 1), U'\u2551');
            EXPECT_EQ(session->cellChar(3, 25), U'C');
            EXPECT_EQ(session->cellChar(3, 26), U'\u00e1');
        }
        session->typeText(typedValues[static_cast<std::size_t>(i)] + "\r");
    }

    // An empty line under the last entry, the question on line 25.
    const Screen confirmation = withQuestion(roadEntry(5), confirmationQuestion);
    ASSERT_TRUE(waitForScreen(*session, confirmation, {questionLine, confirmationTypingColumn, true},
                              "the confirmation"));
    EXPECT_TRUE(allCellsAre(*session, dialogueColours));
    session->typeText("\r");  // the empty answer accepts the values

    ASSERT_TRUE(waitForScreen(*session, withQuestion(tableOnScreen, printOffer), atOffer,
                              "the table and the print offer"));
    EXPECT_TRUE(allCellsAre(*session, dialogueColours));
    session->typeText("S\r");

    ASSERT_TRUE(waitForScreen(*session, withQuestion({}, continueOffer), atOffer,
                              "the continue offer on a cleared screen"));
    session->typeText("N\r");

    EXPECT_EQ(session->waitExit(), 0) << session->describeEnd();
    // The last screen stays, with the cursor on a fresh line under it.
    EXPECT_TRUE(endedShowing(*session, withQuestion({}, continueOffer, "N")));
    EXPECT_TRUE(allCellsAfterTheEndAre(*session, dialogueColours));
    expectReportPrinted();
}

TEST_F(Road, KeysTypedAheadAreTakenByTheLaterQuestions) {
    ASSERT_TRUE(waitForScreen(*session, roadEntry(0), {firstPromptLine, typingColumn, true}, "the first prompt"));
    session->typeText("1000\r0\r300\r100\r0\r\rS\rN\r");

    EXPECT_EQ(session->waitExit(), 0) << session->describeEnd() << "\n" << session->screenDump();
    EXPECT_TRUE(endedShowing(*session, withQuestion({}, continueOffer, "N")));
    expectReportPrinted();
}

// The break key at the first prompt: the program ends as at its normal
// end, without a word, and prints nothing.
TEST_F(Road, TheBreakKeyAtTheFirstPromptEndsQuietly) {
    const Screen firstPrompt = roadEntry(0);
    ASSERT_TRUE(waitForScreen(*session, firstPrompt, {firstPromptLine, typingColumn, true}, "the first prompt"));
    session->pressBreakKey();

    EXPECT_EQ(session->waitExit(), 0) << session->describeEnd();
    EXPECT_TRUE(endedShowing(*session, firstPrompt));
    EXPECT_TRUE(allCellsAfterTheEndAre(*session, dialogueColours));
    EXPECT_EQ(session->workDirEntries(), std::vector<std::string>{});
    EXPECT_EQ(session->errorOutput(), "");
}

}  // namespace
}  // namespace e2e
