// A window too small for the screen, on every system: at the start, the
// program shows a one-line notice instead and waits, keys typed meanwhile
// wait for the first prompt; while a table stands, the notice takes its
// place; the window made large enough, the picture stands as if nothing had
// happened.

#include <string>
#include <vector>

#include "program_screens.h"
#include "results_tables.h"
#include "system_under_test.h"

namespace e2e {
namespace {

const CursorState atOffer{questionLine, offerTypingColumn, true};

void startWithPrinterFile(ProgramSession& session, int rows) {
    session.startProgram({.environment = {{"PAYBACK_PRINTER", session.workPathText("printer.prn")}}, .rows = rows});
}

TEST(SmallWindow, AtStartShowsTheNoticeAndStartsOnceTheWindowIsBigEnough) {
    const auto session = newProgramSession();
    startWithPrinterFile(*session, 24);
    ASSERT_TRUE(session->waitForLine(1, sizeNoticeLine(80, 24, "25 filas", noticeBreakKey())));
    EXPECT_TRUE(session->running()) << session->describeEnd();
    EXPECT_FALSE(session->cursor().visible);
    // Still too small: the notice follows the size.
    session->resize(24, 100);
    ASSERT_TRUE(session->waitForLine(1, sizeNoticeLine(100, 24, "25 filas", noticeBreakKey())));
    // Keys typed meanwhile wait for the first prompt.
    session->typeText("1000\r");

    session->resize(25, 80);
    ASSERT_TRUE(waitForScreen(*session, entryScreen({"1000"}), {firstPromptLine + 1, typingColumn, true},
                              "the title screen with the first value"));
    EXPECT_TRUE(allCellsAre(*session, dialogueColours));
    // The program runs as ever.
    for (int i = 1; i < static_cast<int>(typedValues.size()); ++i) {
        ASSERT_TRUE(typeAtPrompt(*session, i, typedValues[static_cast<std::size_t>(i)]));
    }
    ASSERT_TRUE(answerQuestion(*session, confirmationQuestion, "N"));
    ASSERT_TRUE(waitForScreen(*session, entryScreen({}), {firstPromptLine, typingColumn, true}, "the entry again"));
    ASSERT_TRUE(enterValues(*session, typedValues));
    ASSERT_TRUE(answerQuestion(*session, confirmationQuestion, ""));
    ASSERT_TRUE(waitForScreen(*session, withQuestion(tableOnScreen, printOffer), atOffer, "the table"));
    session->pressBreakKey();
    EXPECT_EQ(session->waitExit(), 0) << session->describeEnd();
    EXPECT_TRUE(session->leftAsFound());
}

TEST(WindowResize, BelowTheScreenSizeShowsTheNoticeAndBackRedrawsTheScreen) {
    const auto session = newProgramSession();
    startWithPrinterFile(*session, 25);
    ASSERT_TRUE(enterValues(*session, paidBackInYear3));
    ASSERT_TRUE(answerQuestion(*session, confirmationQuestion, ""));
    const Screen shown = withQuestion(shortTable(), printOffer);
    ASSERT_TRUE(waitForScreen(*session, shown, atOffer, "the table and the print offer"));

    session->resize(20, 60);
    // The table gives way to the notice of the size the program needs, cut
    // at the window's width.
    const std::string notice = trimmedRight(sizeNoticeLine(60, 20, "80x25", noticeBreakKey()).substr(0, 60));
    EXPECT_TRUE(session->waitFor(
        [&] {
            const std::string text = session->screenText();
            return text.find("│") == std::string::npos && text.find("─") == std::string::npos &&
                   session->lineText(1, Trim::trailingBlanks) == notice;
        },
        "the notice instead of the table"));
    EXPECT_TRUE(session->running()) << session->describeEnd();

    session->resize(25, 80);
    EXPECT_TRUE(waitForScreen(*session, shown, atOffer, "the table redrawn"));
    EXPECT_TRUE(allCellsAre(*session, dialogueColours));

    ASSERT_TRUE(answerQuestion(*session, printOffer, "N"));
    ASSERT_TRUE(answerQuestion(*session, continueOffer, "N"));
    EXPECT_EQ(session->waitExit(), 0) << session->describeEnd();
    EXPECT_TRUE(endedShowing(*session, withQuestion({}, continueOffer, "N")));
}

}  // namespace
}  // namespace e2e
