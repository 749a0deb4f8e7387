// Typing at the prompts and questions on every system: where a long entry
// wraps and how Backspace takes it back, where a long answer goes and how it
// scrolls, keys typed while the long table is written, and the break key at
// every kind of question.

#include <memory>
#include <string>
#include <vector>

#include "program_screens.h"
#include "results_tables.h"
#include "system_under_test.h"

namespace e2e {
namespace {

const CursorState atOffer{questionLine, offerTypingColumn, true};

void startWithPrinterFile(ProgramSession& session) {
    session.startProgram({.environment = {{"PAYBACK_PRINTER", session.workPathText("printed.prn")}}});
}

TEST(TypedEntry, StartsAfterThePromptAndWrapsAtColumn80) {
    const auto session = newProgramSession();
    startWithPrinterFile(*session);
    ASSERT_TRUE(session->waitForCursor(firstPromptLine, typingColumn));

    // Sixteen blanks, then 1000: the 19th character stands in column 80,
    // the 20th in column 1 of the next line.
    session->typeText(std::string(16, ' ') + "1000");
    Screen wrapped = entryScreen({});
    wrapped.back() += std::string(16, ' ') + "100";
    wrapped.push_back("0");
    ASSERT_TRUE(waitForScreen(*session, wrapped, {firstPromptLine + 1, 2, true}, "the entry wrapped"));
    EXPECT_EQ(session->cellChar(firstPromptLine, 78), U'1');
    EXPECT_EQ(session->cellChar(firstPromptLine, 80), U'0');
    EXPECT_EQ(session->cellChar(firstPromptLine + 1, 1), U'0');

    // Backspace from column 2 erases the 0 at column 1 of that line; typed
    // again, it stands there again.
    session->typeText("\b");
    Screen erased = wrapped;
    erased.back().clear();
    ASSERT_TRUE(waitForScreen(*session, erased, {firstPromptLine + 1, 1, true}, "the 0 erased"));
    session->typeText("0");
    ASSERT_TRUE(waitForScreen(*session, wrapped, {firstPromptLine + 1, 2, true}, "the 0 typed again"));

    // The next prompt follows on the line after the wrapped entry.
    session->typeText("\r");
    ASSERT_TRUE(session->waitForCursor(firstPromptLine + 2, typingColumn));
    session->typeText("0\r300\r100\r0\r");
    Screen confirmation = wrapped;
    for (std::size_t i = 1; i < prompts.size(); ++i) confirmation.push_back(promptLine(static_cast<int>(i), typedValues[i]));
    ASSERT_TRUE(waitForScreen(*session, withQuestion(confirmation, confirmationQuestion),
                              {questionLine, confirmationTypingColumn, true}, "the confirmation"));

    // The blanks before the number do not count: the cost is 1000.
    session->typeText("\r");
    EXPECT_TRUE(waitForScreen(*session, withQuestion(tableOnScreen, printOffer), atOffer, "the table of a cost of 1000"));
    session->pressBreakKey();
    EXPECT_EQ(session->waitExit(), 0) << session->describeEnd();
}

TEST(TypedAnswer, StartsAtColumn56AtTheConfirmationAndScrollsFromLine25) {
    const auto session = newProgramSession();
    startWithPrinterFile(*session);
    ASSERT_TRUE(enterValues(*session, typedValues));
    const Screen asked = withQuestion(entryScreen(typedValues), confirmationQuestion);
    ASSERT_TRUE(waitForScreen(*session, asked, {questionLine, confirmationTypingColumn, true}, "the confirmation"));

    // 25 characters fill columns 56 to 80 of line 25; then the window
    // scrolls, line 25 stays, and typing goes on at line 24, column 1.
    session->typeText(std::string(25, 'x'));
    Screen scrolled = scrolledUp(withQuestion(entryScreen(typedValues), confirmationQuestion, std::string(25, 'x')), 1);
    ASSERT_TRUE(waitForScreen(*session, scrolled, {windowLines, 1, true}, "the answer at column 80"));
    session->typeText("x");
    scrolled[windowLines - 1] = "x";
    ASSERT_TRUE(waitForScreen(*session, scrolled, {windowLines, 2, true}, "the answer going on at line 24"));

    // A long answer accepts the values.
    session->typeText("\r");
    EXPECT_TRUE(waitForScreen(*session, withQuestion(tableOnScreen, printOffer), atOffer, "the table"));
    session->pressBreakKey();
    EXPECT_EQ(session->waitExit(), 0) << session->describeEnd();
}

// Keys typed with the Enter that starts a 101-row table wait for the
// questions after it: here they print the report and end the program.
TEST(TypeAhead, KeysTypedWhileTheLongTableIsWrittenAnswerTheNextQuestions) {
    const auto session = newProgramSession();
    startWithPrinterFile(*session);
    ASSERT_TRUE(enterValues(*session, neverPaidBack));
    ASSERT_TRUE(answerQuestion(*session, confirmationQuestion, ""));
    session->typeText("s\rN\r");

    EXPECT_EQ(session->waitExit(), 0) << session->describeEnd() << "\n" << session->screenDump();
    EXPECT_TRUE(endedShowing(*session, withQuestion({}, continueOffer, "N")));
    std::string report = printed::reportHead({" 1000 ", "  0", " 100 ", " 300 ", "  0"}) + printed::tableHead();
    for (int year = 0; year <= 100; ++year) {
        report += printed::tableRow(std::to_string(year), "1000", fallingSaving(year));
    }
    report += printed::tableFoot();
    const auto printedBytes = readFileBytes(session->workPath("printed.prn"));
    ASSERT_TRUE(printedBytes.has_value()) << "nothing printed";
    EXPECT_EQ(visible(*printedBytes), visible(report));
}

// The break key at a question or while a value is typed: the program ends at
// once, with the screen as it was and the cursor on a fresh line under it.
TEST(BreakKey, EndsAtOnceWithoutAWordAtEveryKindOfQuestion) {
    Screen typing = entryScreen({"1000", "0"});
    typing.back() += "12";
    struct Step {
        const char* name;
        std::vector<std::string> values;   // entered before
        std::vector<std::string> answers;  // questions answered before: confirmation, print offer
        std::string typed;                 // at the question or prompt of the break, without Enter
        Screen screen;
        CursorState cursor;
    };
    const std::vector<Step> steps = {
        {"WhileAValueIsTyped", {"1000", "0"}, {}, "12", typing, {firstPromptLine + 2, typingColumn + 2, true}},
        {"AtTheConfirmation",
         paidBackInYear3,
         {},
         "",
         withQuestion(entryScreen(paidBackInYear3), confirmationQuestion),
         {questionLine, confirmationTypingColumn, true}},
        {"AtThePrintOfferWithSTyped",
         paidBackInYear3,
         {""},
         "S",
         withQuestion(shortTable(), printOffer, "S"),
         {questionLine, offerTypingColumn + 1, true}},
        {"AtTheContinueOffer", paidBackInYear3, {"", "N"}, "", withQuestion({}, continueOffer), atOffer},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const auto session = newProgramSession();
        startWithPrinterFile(*session);
        ASSERT_TRUE(enterValues(*session, step.values));
        const std::vector<std::string> questions = {confirmationQuestion, printOffer};
        for (std::size_t i = 0; i < step.answers.size(); ++i) {
            ASSERT_TRUE(answerQuestion(*session, questions[i], step.answers[i]));
        }
        session->typeText(step.typed);
        ASSERT_TRUE(waitForScreen(*session, step.screen, step.cursor, "the screen before the break"));

        session->pressBreakKey();
        EXPECT_EQ(session->waitExit(), 0) << session->describeEnd();
        EXPECT_TRUE(endedShowing(*session, step.screen));
        EXPECT_TRUE(allCellsAfterTheEndAre(*session, dialogueColours));
        EXPECT_EQ(session->screenText().find("Error"), std::string::npos);
        // "S" typed but not ended by Enter prints nothing.
        EXPECT_EQ(session->workDirEntries(), std::vector<std::string>{});
        EXPECT_EQ(session->errorOutput(), "");
    }
}

}  // namespace
}  // namespace e2e
