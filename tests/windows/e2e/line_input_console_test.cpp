// Typing at the prompts and questions of payback.exe in a Windows console:
// the editing keys as whole key events, the keys that are ignored, where a
// long entry wraps, and the break key at every kind of question.

#include <string>
#include <vector>

#include "console_screens.h"
#include "results_tables.h"
#include "road_texts.h"

namespace console_e2e {
namespace {

using e2e::confirmationQuestion;
using e2e::continueOffer;
using e2e::dialogueColours;
using e2e::entryScreen;
using e2e::firstPromptLine;
using e2e::printOffer;
using e2e::questionLine;
using e2e::typedValues;
using e2e::typingColumn;
using e2e::withQuestion;

const CursorState atOffer{questionLine, e2e::offerTypingColumn, true};

std::vector<Key> operator+(std::vector<Key> first, const std::vector<Key>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
std::vector<Key> operator+(std::vector<Key> first, const Key& key) {
    first.push_back(key);
    return first;
}

// Keys at the first prompt and what the line then holds: the echo, and the
// cost that the table shows once the other values are typed.
struct KeyCase {
    const char* name;
    struct Chunk {
        std::vector<Key> keys;
        std::string echo;  // what the entry shows once they are taken
    };
    std::vector<Chunk> chunks;
    std::string cost;
};

// A character of no key of the keyboard's own, as an input method gives it.
constexpr Key letterOutsideAscii{0, L'\u00f1', 0};
constexpr Key keypadEnter{VK_RETURN, L'\r', ENHANCED_KEY};
// Esc as wine's console reads it from a terminal: the key without its character.
constexpr Key escapeWithoutCharacter{VK_ESCAPE, 0, 0};
// The keypad's 4 with Num Lock off is the Left arrow without the enhanced flag.
constexpr Key keypadLeft{VK_LEFT, 0, 0};

TEST(EditingKeys, ActAsTheKeyTableSaysAndEveryOtherKeyIsIgnored) {
    const std::vector<KeyCase> cases = {
        {"Backspace", {{keysOf("12") + keys::backspace + keysOf("3"), "13"}}, "13"},
        {"CtrlH", {{keysOf("12") + keys::ctrlH + keysOf("3"), "13"}}, "13"},
        {"LeftArrow", {{keysOf("12") + keys::left + keysOf("3"), "13"}}, "13"},
        {"KeypadLeftArrow", {{keysOf("12") + keypadLeft + keysOf("3"), "13"}}, "13"},
        {"Esc", {{keysOf("abc"), "abc"}, {{keys::escape}, ""}, {keysOf("5"), "5"}}, "5"},
        {"EscWithoutItsCharacter", {{keysOf("abc"), "abc"}, {{escapeWithoutCharacter}, ""}, {keysOf("5"), "5"}}, "5"},
        {"EditingKeysOnAnEmptyLine",
         {{std::vector<Key>{keys::backspace, keys::ctrlH, keys::left, keys::escape} + keysOf("5"), "5"}},
         "5"},
        {"CtrlC", {{keysOf("1") + keys::ctrlC + keysOf("2"), "12"}}, "12"},
        {"Tab", {{keysOf("1") + keys::tab + keysOf("2"), "12"}}, "12"},
        {"Delete", {{keysOf("1") + keys::del + keysOf("2"), "12"}}, "12"},
        {"Home", {{keysOf("1") + keys::home + keysOf("2"), "12"}}, "12"},
        {"FunctionKeys", {{keysOf("1") + keys::f1 + keys::f10 + keysOf("2"), "12"}}, "12"},
        {"OtherArrows", {{keysOf("1") + keys::right + keys::up + keysOf("2"), "12"}}, "12"},
        {"AltCombination", {{keysOf("1") + keys::altX + keysOf("2"), "12"}}, "12"},
        {"LetterOutsideAscii", {{keysOf("1") + letterOutsideAscii + keysOf("2"), "12"}}, "12"},
    };
    const std::vector<Key> enters[] = {{keys::enter}, {keypadEnter}};
    for (const KeyCase& keyCase : cases) {
        SCOPED_TRACE(keyCase.name);
        ConsoleSession session;
        session.start(withPrinterFile(session));
        ASSERT_TRUE(session.waitForCursor(firstPromptLine, typingColumn));
        for (const KeyCase::Chunk& chunk : keyCase.chunks) {
            session.press(chunk.keys);
            Screen shown = entryScreen({});
            shown.back() += chunk.echo;
            ASSERT_TRUE(waitForScreen(session, shown,
                                      {firstPromptLine, typingColumn + static_cast<int>(chunk.echo.size()), true},
                                      "the entry to show |" + chunk.echo + "|"));
        }
        // Both Enter keys end the line.
        session.press(enters[keyCase.chunks.size() % 2]);
        for (int i = 1; i < static_cast<int>(typedValues.size()); ++i) {
            ASSERT_TRUE(typeAtPrompt(session, i, typedValues[static_cast<std::size_t>(i)]));
        }
        // The cost is at most the saving of year 0: one row.
        ASSERT_TRUE(answerQuestion(session, confirmationQuestion, ""));
        EXPECT_TRUE(waitForScreen(session,
                                  withQuestion(e2e::withRows({e2e::tableRow("0", keyCase.cost, "200")}), printOffer),
                                  atOffer, "the table of a cost of " + keyCase.cost));
        session.press(breakKey);
        EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    }
}

TEST(TypedEntry, StartsAfterThePromptAndWrapsAtColumn80) {
    ConsoleSession session;
    session.start(withPrinterFile(session));
    ASSERT_TRUE(session.waitForCursor(firstPromptLine, typingColumn));

    // Sixteen blanks, then 1000: the 19th character stands in column 80,
    // the 20th in column 1 of the next line.
    session.type(std::string(16, ' ') + "1000");
    Screen wrapped = entryScreen({});
    wrapped.back() += std::string(16, ' ') + "100";
    wrapped.push_back("0");
    ASSERT_TRUE(waitForScreen(session, wrapped, {firstPromptLine + 1, 2, true}, "the entry wrapped"));
    EXPECT_EQ(session.cellChar(firstPromptLine, 80), L'0');

    // Backspace from column 2 erases the 0 at column 1 of that line.
    session.press(keys::backspace);
    wrapped.back().clear();
    ASSERT_TRUE(waitForScreen(session, wrapped, {firstPromptLine + 1, 1, true}, "the 0 erased"));
    session.type("0\r0\r300\r100\r0\r");
    Screen confirmation = entryScreen({});
    confirmation.back() += std::string(16, ' ') + "100";
    confirmation.push_back("0");
    for (std::size_t i = 1; i < e2e::prompts.size(); ++i) {
        confirmation.push_back(e2e::promptLine(static_cast<int>(i), typedValues[i]));
    }
    ASSERT_TRUE(waitForScreen(session, withQuestion(confirmation, confirmationQuestion),
                              {questionLine, e2e::confirmationTypingColumn, true}, "the confirmation"));
    // The blanks before the number do not count: the cost is 1000.
    session.type("\r");
    EXPECT_TRUE(waitForScreen(session, withQuestion(e2e::tableOnScreen, printOffer), atOffer,
                              "the table of a cost of 1000"));
    session.press(breakKey);
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
}

// Keys typed with the Enter that starts a 101-row table wait for the
// questions after it: here they print the report and end the program.
TEST(TypeAhead, KeysTypedWhileTheLongTableIsWrittenAnswerTheNextQuestions) {
    ConsoleSession session;
    session.start(withPrinterFile(session));
    ASSERT_TRUE(enterValues(session, e2e::neverPaidBack));
    ASSERT_TRUE(answerQuestion(session, confirmationQuestion, ""));
    session.type("s\rN\r");

    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd() << "\n" << session.screenDump();
    EXPECT_TRUE(endedShowing(session, withQuestion({}, continueOffer, "N")));
    std::string report = e2e::printed::reportHead({" 1000 ", "  0", " 100 ", " 300 ", "  0"}) +
                         e2e::printed::tableHead();
    for (int year = 0; year <= 100; ++year) {
        report += e2e::printed::tableRow(std::to_string(year), "1000", e2e::fallingSaving(year));
    }
    report += e2e::printed::tableFoot();
    const auto printedBytes = readFileBytes(session.workPath("printed.prn"));
    ASSERT_TRUE(printedBytes.has_value()) << "nothing printed";
    EXPECT_EQ(e2e::visible(*printedBytes), e2e::visible(report));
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
         e2e::paidBackInYear3,
         {},
         "",
         withQuestion(entryScreen(e2e::paidBackInYear3), confirmationQuestion),
         {questionLine, e2e::confirmationTypingColumn, true}},
        {"AtThePrintOfferWithSTyped",
         e2e::paidBackInYear3,
         {""},
         "S",
         withQuestion(e2e::shortTable(), printOffer, "S"),
         {questionLine, e2e::offerTypingColumn + 1, true}},
        {"AtTheContinueOffer", e2e::paidBackInYear3, {"", "N"}, "", withQuestion({}, continueOffer), atOffer},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ConsoleSession session;
        session.start(withPrinterFile(session));
        ASSERT_TRUE(enterValues(session, step.values));
        const std::vector<std::string> questions = {confirmationQuestion, printOffer};
        for (std::size_t i = 0; i < step.answers.size(); ++i) {
            ASSERT_TRUE(answerQuestion(session, questions[i], step.answers[i]));
        }
        session.type(step.typed);
        ASSERT_TRUE(waitForScreen(session, step.screen, step.cursor, "the screen before the break"));

        session.press(breakKey);
        EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
        EXPECT_TRUE(endedShowing(session, step.screen));
        EXPECT_TRUE(allCellsAfterTheEndAre(session, dialogueColours));
        EXPECT_EQ(session.screenText().find("Error"), std::string::npos);
        // "S" typed but not ended by Enter prints nothing.
        EXPECT_EQ(session.workDirEntries(), std::vector<std::string>{});
        EXPECT_EQ(session.errorOutput(), "");
    }
}

}  // namespace
}  // namespace console_e2e
