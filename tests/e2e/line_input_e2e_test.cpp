// Typing at the prompts and questions from a terminal: where the typed text
// goes and how it wraps, the editing keys in the codes a terminal sends,
// the keys that are ignored as a whole, the answers that act at the three
// questions, keys typed ahead and the end of the terminal's input.

#include <chrono>
#include <string>
#include <vector>

#include "dialogue_screens.h"

namespace e2e {
namespace {

Screen risingSavingTable(int saving, int lastYear) {
    std::vector<std::string> rows;
    for (int year = 0; year <= lastYear; ++year) {
        rows.push_back(tableRow(std::to_string(year), "1000", std::to_string(saving * (year + 1))));
    }
    return withRows(rows);
}

Screen roadTableScreen() { return withQuestion(tableOnScreen, printOffer); }

const CursorState atPrintOffer{questionLine, offerTypingColumn, true};

SessionOptions withPrinterFile(const TerminalSession& session) {
    return {.environment = {{"PAYBACK_PRINTER", session.workPath("printed.prn").string()}},
            .errorOutputApart = true};
}

TEST(TypedEntry, StartsAfterThePromptAndWrapsAtColumn80) {
    TerminalSession session;
    session.start(withPrinterFile(session));
    ASSERT_TRUE(session.waitForCursor(firstPromptLine, typingColumn));

    // Sixteen blanks, then 1000: the 19th character stands in column 80,
    // the 20th in column 1 of the next line.
    session.sendKeys(std::string(16, ' ') + "1000");
    Screen wrapped = entryScreen({});
    wrapped.back() += std::string(16, ' ') + "100";
    wrapped.push_back("0");
    ASSERT_TRUE(waitForScreen(session, wrapped, {firstPromptLine + 1, 2, true}, "the entry wrapped"));
    EXPECT_EQ(session.cellChar(firstPromptLine, 78), U'1');
    EXPECT_EQ(session.cellChar(firstPromptLine, 80), U'0');
    EXPECT_EQ(session.cellChar(firstPromptLine + 1, 1), U'0');

    // The next prompt follows on the line after the wrapped entry.
    session.sendKeys("\r");
    ASSERT_TRUE(session.waitForCursor(firstPromptLine + 2, typingColumn));
    session.sendKeys("0\r300\r100\r0\r");
    Screen confirmation = wrapped;
    for (std::size_t i = 1; i < prompts.size(); ++i) confirmation.push_back(promptLine(static_cast<int>(i), typedValues[i]));
    ASSERT_TRUE(waitForScreen(session, withQuestion(confirmation, confirmationQuestion),
                              {questionLine, confirmationTypingColumn, true}, "the confirmation"));

    // The blanks before the number do not count: the cost is 1000.
    session.sendKeys("\r");
    EXPECT_TRUE(waitForScreen(session, roadTableScreen(), atPrintOffer, "the table of a cost of 1000"));
    session.sendKeys("\x1C");
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
}

TEST(TypedAnswer, StartsAtColumn56AtTheConfirmationAndScrollsFromLine25) {
    TerminalSession session;
    session.start(withPrinterFile(session));
    ASSERT_TRUE(enterValues(session, typedValues));
    const Screen asked = withQuestion(entryScreen(typedValues), confirmationQuestion);
    ASSERT_TRUE(waitForScreen(session, asked, {questionLine, confirmationTypingColumn, true}, "the confirmation"));

    // 25 characters fill columns 56 to 80 of line 25; then the window
    // scrolls, line 25 stays, and typing goes on at line 24, column 1.
    session.sendKeys(std::string(25, 'x'));
    Screen scrolled = scrolledUp(withQuestion(entryScreen(typedValues), confirmationQuestion, std::string(25, 'x')), 1);
    ASSERT_TRUE(waitForScreen(session, scrolled, {windowLines, 1, true}, "the answer at column 80"));
    session.sendKeys("x");
    scrolled[windowLines - 1] = "x";
    ASSERT_TRUE(waitForScreen(session, scrolled, {windowLines, 2, true}, "the answer going on at line 24"));

    // A long answer accepts the values.
    session.sendKeys("\r");
    EXPECT_TRUE(waitForScreen(session, roadTableScreen(), atPrintOffer, "the table"));
    session.sendKeys("\x1C");
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
}

TEST(ConfirmationAnswer, NAsksAllValuesAgainAndAnyOtherAnswerAccepts) {
    struct AnswerCase {
        const char* answer;
        bool asksAgain;
    };
    const std::vector<AnswerCase> cases = {
        {"n", true}, {"N", true}, {"   N", true}, {"N,S", true}, {"\"n\"", true},
        {"N ", false}, {"No", false}, {"", false}, {"s", false},
    };
    for (const AnswerCase& answerCase : cases) {
        SCOPED_TRACE(std::string("answer |") + answerCase.answer + "|");
        TerminalSession session;
        session.start(withPrinterFile(session));
        ASSERT_TRUE(enterValues(session, typedValues));
        ASSERT_TRUE(answerQuestion(session, confirmationQuestion, answerCase.answer));
        if (answerCase.asksAgain) {
            // The title screen again, the first prompt empty, nothing of the
            // earlier entries shown; the new values make the table.
            ASSERT_TRUE(waitForScreen(session, entryScreen({}), {firstPromptLine, typingColumn, true}, "the title again"));
            ASSERT_TRUE(enterValues(session, {"1000", "0", "350", "100", "0"}));
            ASSERT_TRUE(answerQuestion(session, confirmationQuestion, ""));
            EXPECT_TRUE(waitForScreen(session, withQuestion(risingSavingTable(250, 3), printOffer), atPrintOffer,
                                      "the table of the new values"));
        } else {
            EXPECT_TRUE(waitForScreen(session, roadTableScreen(), atPrintOffer, "the table of the values"));
        }
        session.sendKeys("\x1C");
        EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    }
}

// The same answer at the print offer and at the continue offer: only the
// one-letter text S or s acts.
TEST(OfferAnswer, OnlySorSPrintsAndCalculatesAgain) {
    struct AnswerCase {
        const char* answer;
        bool acts;
    };
    const std::vector<AnswerCase> cases = {
        {"S", true},   {"s", true},   {"   S", true}, {"S,N", true}, {"\"S\"", true},
        {"Si", false}, {"SI", false}, {"S ", false},  {"", false},   {"N", false},
    };
    for (const AnswerCase& answerCase : cases) {
        SCOPED_TRACE(std::string("answer |") + answerCase.answer + "|");
        TerminalSession session;
        session.start(withPrinterFile(session));
        ASSERT_TRUE(enterValues(session, typedValues));
        ASSERT_TRUE(answerQuestion(session, confirmationQuestion, ""));
        ASSERT_TRUE(answerQuestion(session, printOffer, answerCase.answer));
        ASSERT_TRUE(waitForScreen(session, withQuestion({}, continueOffer), atPrintOffer, "the continue offer"));
        if (answerCase.acts) {
            const auto printedBytes = readFileBytes(session.workPath("printed.prn"));
            ASSERT_TRUE(printedBytes.has_value()) << "nothing printed";
            EXPECT_EQ(visible(*printedBytes), visible(expectedReport()));
        } else {
            EXPECT_EQ(session.workDirEntries(), std::vector<std::string>{});
        }

        ASSERT_TRUE(answerQuestion(session, continueOffer, answerCase.answer));
        if (answerCase.acts) {
            EXPECT_TRUE(waitForScreen(session, entryScreen({}), {firstPromptLine, typingColumn, true}, "a new calculation"));
            session.sendKeys("\x1C");
            EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
        } else {
            EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
            EXPECT_TRUE(screenIs(session, afterTheEnd(withQuestion({}, continueOffer, answerCase.answer))))
                << session.screenDump();
        }
        EXPECT_TRUE(terminalGivenBack(session));
    }
}

// Keys at the first prompt as a terminal sends them, and what the line then
// holds: the echo, and the cost that the table shows once the other values
// are typed.
struct KeyCase {
    const char* name;
    struct Chunk {
        std::string keys;
        std::string echo;  // what the entry shows once they are taken
    };
    std::vector<Chunk> chunks;
    std::string enter;
    std::string cost;
};

TEST(EditingKeys, ActAsTheKeyTableSaysAndEveryOtherKeyIsIgnoredAsAWhole) {
    const std::vector<KeyCase> cases = {
        {"BackspaceSentAs7F", {{"12\x7F" "3", "13"}}, "\r", "13"},
        {"BackspaceSentAsCtrlH", {{"12\x08" "3", "13"}}, "\r", "13"},
        {"LeftArrow", {{"12\x1B[D3", "13"}}, "\r", "13"},
        {"LeftArrowInApplicationMode", {{"12\x1BOD3", "13"}}, "\r", "13"},
        // A lone Esc, told apart from the start of a sequence by the pause after it.
        {"Esc", {{"abc", "abc"}, {"\x1B", ""}, {"5", "5"}}, "\r", "5"},
        {"EditingKeysOnAnEmptyLine", {{"\x7F\x08\x1B[D\x1BOD" "5", "5"}}, "\r", "5"},
        {"CtrlC", {{"1\x03" "2", "12"}}, "\r", "12"},
        {"Tab", {{"1\t2", "12"}}, "\r", "12"},
        {"Delete", {{"1\x1B[3~2", "12"}}, "\r", "12"},
        {"Home", {{"1\x1B[H\x1BOH\x1B[1~2", "12"}}, "\r", "12"},
        {"FunctionKeys", {{"1\x1BOP\x1B[15~2", "12"}}, "\r", "12"},
        {"OtherArrows", {{"1\x1B[C\x1B[A\x1B[B2", "12"}}, "\r", "12"},
        {"AltCombination", {{"1\x1Bx2", "12"}}, "\r", "12"},
        {"LetterOutsideAscii", {{"1\xC3\xB1" "2", "12"}}, "\r", "12"},
        {"EnterAsLineFeed", {{"7", "7"}}, "\n", "7"},
        {"KeypadEnter", {{"7", "7"}}, "\x1BOM", "7"},
    };
    for (const KeyCase& keyCase : cases) {
        SCOPED_TRACE(keyCase.name);
        TerminalSession session;
        session.start(withPrinterFile(session));
        ASSERT_TRUE(session.waitForCursor(firstPromptLine, typingColumn));
        for (const KeyCase::Chunk& chunk : keyCase.chunks) {
            session.sendKeys(chunk.keys);
            Screen shown = entryScreen({});
            shown.back() += chunk.echo;
            ASSERT_TRUE(waitForScreen(session, shown,
                                      {firstPromptLine, typingColumn + static_cast<int>(chunk.echo.size()), true},
                                      "the entry to show |" + chunk.echo + "|"));
        }
        session.sendKeys(keyCase.enter);
        for (int i = 1; i < static_cast<int>(typedValues.size()); ++i) {
            ASSERT_TRUE(typeAtPrompt(session, i, typedValues[static_cast<std::size_t>(i)]));
        }
        // The cost is at most the saving of year 0: one row.
        ASSERT_TRUE(answerQuestion(session, confirmationQuestion, ""));
        EXPECT_TRUE(waitForScreen(session, withQuestion(withRows({tableRow("0", keyCase.cost, "200")}), printOffer),
                                  atPrintOffer, "the table of a cost of " + keyCase.cost));
        session.sendKeys("\x1C");
        EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    }
}

// A Left arrow whose Esc comes in one write and the rest in the next: within
// the Esc timing it is still the arrow (it takes back the last character);
// once the timing is over the Esc is a key of its own (it empties the
// line) and the rest is typed text.
TEST(EscTiming, ASequenceSplitAcrossWritesIsOneKeyWithinTheTimingAndTwoBeyondIt) {
    struct SplitCase {
        const char* name;
        std::chrono::milliseconds gap;
        std::string echoAfterEsc;  // what the entry shows once the gap is over
        std::string echo;          // and once the rest is taken
    };
    const std::vector<SplitCase> cases = {
        {"Within", std::chrono::milliseconds{20}, "12", "1"},
        {"Beyond", std::chrono::milliseconds{300}, "", "[D"},
    };
    for (const SplitCase& split : cases) {
        SCOPED_TRACE(split.name);
        TerminalSession session;
        session.start(withPrinterFile(session));
        ASSERT_TRUE(session.waitForCursor(firstPromptLine, typingColumn));
        session.sendKeys("12");
        ASSERT_TRUE(session.waitForCursor(firstPromptLine, typingColumn + 2));
        session.sendKeys("\x1B");
        session.readOutputFor(split.gap);
        Screen shown = entryScreen({});
        shown.back() += split.echoAfterEsc;
        ASSERT_TRUE(screenIs(session, shown)) << session.screenDump();
        session.sendKeys("[D");
        shown = entryScreen({});
        shown.back() += split.echo;
        EXPECT_TRUE(waitForScreen(session, shown,
                                  {firstPromptLine, typingColumn + static_cast<int>(split.echo.size()), true},
                                  "the entry to show |" + split.echo + "|"));
        session.sendKeys("\x1C");
        EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    }
}

// Keys sent with the Enter that starts a 101-row table wait for the
// questions after it: here they print the report and end the program.
TEST(TypeAhead, KeysTypedWhileTheLongTableIsWrittenAnswerTheNextQuestions) {
    TerminalSession session;
    session.start(withPrinterFile(session));
    ASSERT_TRUE(enterValues(session, {"1000", "0", "100", "300", "0"}));
    ASSERT_TRUE(answerQuestion(session, confirmationQuestion, ""));
    session.sendKeys("s\rN\r");

    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd() << "\n" << session.screenDump();
    EXPECT_TRUE(terminalGivenBack(session));
    EXPECT_TRUE(screenIs(session, afterTheEnd(withQuestion({}, continueOffer, "N")))) << session.screenDump();
    std::string report = printed::reportHead({" 1000 ", "  0", " 100 ", " 300 ", "  0"}) + printed::tableHead();
    for (int year = 0; year <= 100; ++year) {
        report += printed::tableRow(std::to_string(year), "1000", std::to_string(-200 * (year + 1)));
    }
    report += printed::tableFoot();
    const auto printedBytes = readFileBytes(session.workPath("printed.prn"));
    ASSERT_TRUE(printedBytes.has_value()) << "nothing printed";
    EXPECT_EQ(visible(*printedBytes), visible(report));
}

// The terminal goes away while a value is typed: the program ends as on a
// break, with exit status 0, instead of waiting on an input that is gone.
// (A hung-up terminal has no modes left to look at.)
TEST(EndOfInput, EndsTheProgramAsTheBreakDoes) {
    TerminalSession session;
    session.start(withPrinterFile(session));
    ASSERT_TRUE(enterValues(session, {"1000"}));
    session.sendKeys("12");
    Screen typing = entryScreen({"1000"});
    typing.back() += "12";
    ASSERT_TRUE(waitForScreen(session, typing, {firstPromptLine + 1, typingColumn + 2, true}, "the entry"));

    session.hangUp();
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    EXPECT_FALSE(session.endedBySignal()) << session.describeEnd();
    EXPECT_EQ(session.workDirEntries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace e2e
