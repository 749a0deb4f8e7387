#include "dialogue_screens.h"

namespace e2e {

testing::AssertionResult screenIs(const TerminalSession& session, const Screen& expected) {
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

testing::AssertionResult waitForScreen(TerminalSession& session, const Screen& expected, CursorState cursor,
                                       std::string_view what) {
    const testing::AssertionResult reached =
        session.waitFor([&] { return screenIs(session, expected) && session.cursor() == cursor; }, what);
    if (reached) return reached;
    testing::AssertionResult failure = testing::AssertionFailure();
    if (const auto lines = screenIs(session, expected); !lines) failure << lines.message() << "\n";
    if (session.cursor() != cursor) {
        failure << "cursor expected " << testing::PrintToString(cursor) << ", is "
                << testing::PrintToString(session.cursor()) << "\n";
    }
    return failure << reached.message();
}

testing::AssertionResult lineStartsWith(TerminalSession& session, int line, const std::string& start,
                                        std::string_view what, std::chrono::milliseconds timeout) {
    return session.waitFor([&] { return session.lineText(line).starts_with(start); }, what, timeout);
}

testing::AssertionResult cellsAre(const TerminalSession& session, int line, int first, int last,
                                  const CellColors& colors) {
    for (int col = first; col <= last; ++col) {
        if (session.cellColors(line, col) != colors) {
            return testing::AssertionFailure() << "cell " << line << "," << col << " is "
                                               << testing::PrintToString(session.cellColors(line, col))
                                               << ", expected " << testing::PrintToString(colors) << "\n"
                                               << session.screenDump();
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult allCellsAre(const TerminalSession& session, const CellColors& colors) {
    for (int line = 1; line <= session.rows(); ++line) {
        if (auto result = cellsAre(session, line, 1, session.cols(), colors); !result) return result;
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult allCellsAfterTheEndAre(const TerminalSession& session, const CellColors& colors) {
    for (int line = 1; line < screenLines; ++line) {
        if (auto result = cellsAre(session, line, 1, session.cols(), colors); !result) return result;
    }
    return cellsAre(session, screenLines, 1, session.cols(), CellColors{});
}

testing::AssertionResult typeAtPrompt(TerminalSession& session, int index, std::string_view value) {
    const int line = firstPromptLine + index;
    const std::string prompt = promptLine(index);
    const testing::AssertionResult reached = session.waitFor(
        [&] {
            return session.lineText(line, Trim::trailingBlanks) == trimmedRight(prompt) &&
                   session.cursor() == CursorState{line, typingColumn, true};
        },
        "prompt " + std::to_string(index + 1) + " on line " + std::to_string(line));
    if (reached) session.sendKeys(std::string(value) + "\r");
    return reached;
}

testing::AssertionResult enterValues(TerminalSession& session, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (auto typed = typeAtPrompt(session, static_cast<int>(i), values[i]); !typed) return typed;
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult answerQuestion(TerminalSession& session, const std::string& question,
                                        std::string_view answer) {
    const std::string shown = trimmedRight(questionLineText(question));
    const int typing = static_cast<int>(shown.size()) + 2;
    const testing::AssertionResult reached = session.waitFor(
        [&] {
            return session.lineText(questionLine, Trim::trailingBlanks) == shown &&
                   session.cursor() == CursorState{questionLine, typing, true};
        },
        "the question \"" + question + "\" on line 25");
    if (reached) session.sendKeys(std::string(answer) + "\r");
    return reached;
}

testing::AssertionResult terminalGivenBack(const TerminalSession& session) {
    if (session.endedBySignal()) return testing::AssertionFailure() << session.describeEnd();
    return sameModes(session.modesAtStart(), session.modesNow());
}

testing::AssertionResult endedAsByTheBreak(TerminalSession& session, std::chrono::milliseconds timeout) {
    const int status = session.waitExit(timeout);
    if (status != 0) return testing::AssertionFailure() << session.describeEnd() << "\n" << session.screenDump();
    if (auto modes = sameModes(session.modesAtStart(), session.modesNow()); !modes) return modes;
    if (!session.cursor().visible) return testing::AssertionFailure() << "the cursor is hidden";
    if (session.screenText().find("Error") != std::string::npos) {
        return testing::AssertionFailure() << "an error report is shown\n" << session.screenDump();
    }
    return testing::AssertionSuccess();
}

const std::string& longTableReport() {
    static const std::string report = [] {
        TerminalSession session;
        session.start({.environment = {{"PAYBACK_PRINTER", "report.prn"}}, .errorOutputApart = true});
        EXPECT_TRUE(lineStartsWith(session, firstPromptLine, prompts[0], "the first prompt"));
        session.sendKeys(hundredAndOneRows + "\r");
        EXPECT_TRUE(lineStartsWith(session, 25, questionLineText(printOffer), "the print offer"));
        session.sendKeys("S\r");
        EXPECT_TRUE(lineStartsWith(session, 25, trimmedRight(questionLineText(continueOffer)), "the continue offer"));
        session.sendKeys("N\r");
        EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
        return readFileBytes(session.workPath("report.prn")).value_or("");
    }();
    return report;
}

}  // namespace e2e
