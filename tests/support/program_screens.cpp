/*
 * Compares what a ProgramSession shows with expected pictures, cell colours and cursor positions,
 * and drives the dialogue by typing an answer once its prompt is on screen. Immediate checks such
 * as screenIs and cellsAre look at the screen as last read; the waiting steps hand a check to
 * session.waitFor as a predicate, which reads on until it holds. Results come back as
 * AssertionResults whose messages carry the difference. The two expect functions chain these steps
 * into whole scenarios and record gtest failures themselves, so callers get no result from them.
 */
#include "program_screens.h"

#include <algorithm>
#include <optional>

namespace e2e {
namespace {

constexpr int screenColumns = 80;

}  // namespace

// Stops at the first cell that fails, so the message names one cell even when a whole line is off.
// Both ends of the column range are included; with first greater than last nothing is checked and
// the result is success.
testing::AssertionResult cellsMatch(const ProgramSession& session, int line, int first, int last,
                                    const std::function<bool(int, int)>& shows, const std::string& expected) {
    for (int col = first; col <= last; ++col) {
        if (!shows(line, col)) {
            return testing::AssertionFailure() << "cell " << line << "," << col << " is "
                                               << session.cellColoursText(line, col) << ", expected " << expected
                                               << "\n" << session.screenDump();
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult lineInOwnColours(const ProgramSession& session, int line) {
    return cellsMatch(
        session, line, 1, session.cols(), [&](int l, int c) { return session.cellInOwnColours(l, c); },
        "the screen's own colours");
}

testing::AssertionResult screenIs(const ProgramSession& session, const Screen& expected) {
    // A smaller window fails here, before the loop asks for lines it does not have. A larger one
    // passes, but its lines past screenLines are not compared.
    if (session.rows() < screenLines || session.cols() < screenColumns) {
        return testing::AssertionFailure() << "the window is " << session.cols() << "x" << session.rows();
    }
    std::string differences;
    for (int line = 1; line <= screenLines; ++line) {
        const auto index = static_cast<std::size_t>(line - 1);
        const std::string want = index < expected.size() ? trimmedRight(expected[index]) : std::string();
        const std::string shown = session.lineText(line, Trim::trailingBlanks);
        if (shown != want) {
            const std::string number = std::to_string(line);
            differences += "\n  line " + number + " expected |" + want + "|\n" + std::string(11 + number.size(), ' ') +
                           "shows |" + shown + "|";
        }
    }
    if (differences.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the screen differs:" << differences;
}

testing::AssertionResult waitForScreen(ProgramSession& session, const Screen& expected, CursorState cursor,
                                       std::string_view what) {
    // One predicate tests text and cursor together, so both must hold at the same moment; a
    // complete picture with the cursor still elsewhere keeps the wait going.
    const testing::AssertionResult reached =
        session.waitFor([&] { return screenIs(session, expected) && session.cursor() == cursor; }, what);
    if (reached) return reached;
    testing::AssertionResult failure = testing::AssertionFailure();
    // Both parts are tested again to tell which one is off. When just the cursor is wrong, no line
    // differences are added.
    if (const auto lines = screenIs(session, expected); !lines) failure << lines.message() << "\n";
    if (session.cursor() != cursor) {
        failure << "cursor expected " << testing::PrintToString(cursor) << ", is "
                << testing::PrintToString(session.cursor()) << "\n";
    }
    return failure << reached.message();
}

testing::AssertionResult lineStartsWith(ProgramSession& session, int line, const std::string& start,
                                        std::string_view what, Timeout timeout) {
    return session.waitFor([&] { return session.lineText(line, Trim::none).starts_with(start); }, what, timeout);
}

testing::AssertionResult cellsAre(const ProgramSession& session, int line, int first, int last, PcColours colours) {
    return cellsMatch(
        session, line, first, last, [&](int l, int c) { return session.cellShows(l, c, colours); },
        "PC colours " + std::to_string(colours.foreground) + " on " + std::to_string(colours.background));
}

testing::AssertionResult allCellsAre(const ProgramSession& session, PcColours colours) {
    for (int line = 1; line <= session.rows(); ++line) {
        if (auto result = cellsAre(session, line, 1, session.cols(), colours); !result) return result;
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult typeAtPrompt(ProgramSession& session, int index, std::string_view value) {
    const int line = firstPromptLine + index;
    const std::string prompt = promptLine(index);
    // Waiting for the cursor as well as the text keeps the value from being typed before the
    // program takes input at this prompt. After a failed wait nothing is typed.
    const testing::AssertionResult reached = session.waitFor(
        [&] {
            return session.lineText(line, Trim::trailingBlanks) == trimmedRight(prompt) &&
                   session.cursor() == CursorState{line, typingColumn, true};
        },
        "prompt " + std::to_string(index + 1) + " on line " + std::to_string(line));
    if (reached) session.typeText(std::string(value) + "\r");
    return reached;
}

testing::AssertionResult enterValues(ProgramSession& session, const std::vector<std::string>& values) {
    // A value's place in the list picks its prompt. The first failure ends the entry, since later
    // prompts depend on the earlier answers.
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (auto typed = typeAtPrompt(session, static_cast<int>(i), values[i]); !typed) return typed;
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult answerQuestion(ProgramSession& session, const std::string& question,
                                        std::string_view answer) {
    const std::string shown = trimmedRight(questionLineText(question));
    // One blank separates the trimmed question from the cursor: a text of 20 characters leaves
    // column 21 blank and the cursor at 22. The size counts bytes, so this needs a question with
    // one byte per cell.
    const int typing = static_cast<int>(shown.size()) + 2;
    const testing::AssertionResult reached = session.waitFor(
        [&] {
            return session.lineText(questionLine, Trim::trailingBlanks) == shown &&
                   session.cursor() == CursorState{questionLine, typing, true};
        },
        "the question \"" + question + "\" on line 25");
    if (reached) session.typeText(std::string(answer) + "\r");
    return reached;
}

testing::AssertionResult endedShowing(ProgramSession& session, const Screen& picture) {
    // This does not wait, so the program must have ended before the call, for example through
    // waitExit.
    if (session.running()) return testing::AssertionFailure() << "the program still runs\n" << session.screenDump();
    if (auto given = session.leftAsFound(); !given) return given;
    if (auto shown = screenIs(session, afterTheEnd(picture)); !shown) return shown << "\n" << session.screenDump();
    if (session.cursor() != cursorAfterTheEnd) {
        return testing::AssertionFailure() << "the cursor is at " << testing::PrintToString(session.cursor())
                                           << ", expected " << testing::PrintToString(cursorAfterTheEnd);
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult allCellsAfterTheEndAre(const ProgramSession& session, PcColours colours) {
    for (int line = 1; line < screenLines; ++line) {
        if (auto result = cellsAre(session, line, 1, session.cols(), colours); !result) return result;
    }
    return lineInOwnColours(session, screenLines);
}

void expectKeysAtFirstPrompt(ProgramSession& session, const std::vector<KeyChunk>& chunks,
                             const std::function<void()>& pressEnter, const std::string& cost) {
    ASSERT_TRUE(session.waitForCursor(firstPromptLine, typingColumn));
    for (const KeyChunk& chunk : chunks) {
        chunk.press();
        // The picture is built afresh for each chunk, so echo must hold the whole entry so far,
        // not just what this chunk added. An echo of "12" puts the cursor two columns after
        // typingColumn.
        Screen shown = entryScreen({});
        shown.back() += chunk.echo;
        ASSERT_TRUE(waitForScreen(session, shown,
                                  {firstPromptLine, typingColumn + static_cast<int>(chunk.echo.size()), true},
                                  "the entry to show |" + chunk.echo + "|"));
    }
    pressEnter();
    // Starts at 1 because the pressed keys already answered prompt 0.
    for (int i = 1; i < static_cast<int>(typedValues.size()); ++i) {
        ASSERT_TRUE(typeAtPrompt(session, i, typedValues[static_cast<std::size_t>(i)]));
    }
    ASSERT_TRUE(answerQuestion(session, confirmationQuestion, ""));
    // Year 0 saves 300 - 100 = 200, so a cost of at most 200 is paid back at once and the table
    // has this single row.
    EXPECT_TRUE(waitForScreen(session, withQuestion(withRows({tableRow("0", cost, "200")}), printOffer),
                              {questionLine, offerTypingColumn, true}, "the table of a cost of " + cost));
    session.pressBreakKey();
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
}

void expectPrinterFaultReported(ProgramSession& session, const Screen& table, int errorNumber,
                                const std::vector<int>& positions) {
    // Waiting for the end comes first because it also reads the last picture, which the checks
    // below rely on.
    EXPECT_EQ(session.waitExit(), errorNumber) << session.describeEnd() << "\n" << session.screenDump();
    // The answer's line end scrolls the table up, the report's line end
    // once more; the report stands on line 24 under the table, the
    // question and its answer stay on line 25. The fresh line under the
    // picture at the end moves it all up by one line.
    const int reportLine = windowLines - 1;
    const std::optional<ReportedFault> reported = reportAtStart(session.lineText(reportLine, Trim::none));
    ASSERT_TRUE(reported.has_value()) << "no report on line 23\n" << session.screenDump();
    EXPECT_EQ(reported->errorNumber, errorNumber);
    // The position is taken from the report itself and checked against the allowed list; the
    // expected text below is then built with it, so any allowed position can match.
    const int position = reported->position;
    EXPECT_NE(std::find(positions.begin(), positions.end(), position), positions.end()) << "reported at " << position;

    Screen expected = scrolledUp(withQuestion(table, printOffer, "S"), 2);
    // The index counts from 0, so this is line windowLines of the picture before the end.
    // endedShowing moves it up by one, to reportLine.
    expected[windowLines - 1] = errorText(errorNumber, position);
    EXPECT_TRUE(endedShowing(session, expected));
    // The report's line end scrolled line 24 in in its own colours.
    EXPECT_TRUE(cellsAre(session, reportLine, 1, session.cols(), errorReportColours));
    for (int line = 1; line < reportLine; ++line) {
        EXPECT_TRUE(cellsAre(session, line, 1, session.cols(), dialogueColours)) << "line " << line;
    }
    // The question and its answer moved up with the rest, from questionLine to the line above it.
    EXPECT_TRUE(cellsAre(session, questionLine - 1, 1, session.cols(), dialogueColours));
    // The reason, told after the end.
    EXPECT_NE(session.errorOutput(), "");
}

}  // namespace e2e
