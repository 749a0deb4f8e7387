// Typing at the prompts and questions from a terminal: the editing keys in the codes a terminal sends,
// the keys that are ignored as a whole, the answers that act at the three
// questions and the end of the terminal's input. (The wrap of a typed entry,
// a long typed answer and keys typed ahead are checked on every system:
// shared/line_input_test.cpp.)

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
        std::vector<KeyChunk> chunks;
        for (const KeyCase::Chunk& chunk : keyCase.chunks) {
            chunks.push_back({[&session, &chunk] { session.sendKeys(chunk.keys); }, chunk.echo});
        }
        expectKeysAtFirstPrompt(session, chunks, [&] { session.sendKeys(keyCase.enter); }, keyCase.cost);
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
