#include "console_screens.h"

namespace console_e2e {

using e2e::firstPromptLine;
using e2e::questionLine;
using e2e::screenLines;
using e2e::trimmedRight;
using e2e::typingColumn;

SessionOptions paybackOptions(std::map<std::wstring, std::optional<std::wstring>> environment) {
    return {.program = windowsPath(PAYBACK_EXE), .environment = std::move(environment), .errorOutputApart = true};
}

SessionOptions withPrinterFile(const ConsoleSession& session, std::string_view name) {
    return paybackOptions({{L"PAYBACK_PRINTER", session.workPath(name).wstring()}});
}

WORD attributeOf(PcColours colours) {
    return static_cast<WORD>(colours.foreground | (colours.background << 4));
}

testing::AssertionResult screenIs(const ConsoleSession& session, const Screen& expected) {
    if (session.rows() != screenLines || session.cols() != 80) {
        return testing::AssertionFailure() << "the window is " << session.cols() << "x" << session.rows();
    }
    std::string differences;
    for (int line = 1; line <= screenLines; ++line) {
        const auto index = static_cast<std::size_t>(line - 1);
        const std::string want = index < expected.size() ? trimmedRight(expected[index]) : std::string();
        const std::string shown = session.lineText(line, true);
        if (shown != want) {
            const std::string number = std::to_string(line);
            differences += "\n  line " + number + " expected |" + want + "|\n" + std::string(11 + number.size(), ' ') +
                           "shows |" + shown + "|";
        }
    }
    if (differences.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the screen differs:" << differences;
}

testing::AssertionResult waitForScreen(ConsoleSession& session, const Screen& expected, CursorState cursor,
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

testing::AssertionResult cellsAre(const ConsoleSession& session, int line, int first, int last, PcColours colours) {
    const WORD wanted = attributeOf(colours);
    for (int col = first; col <= last; ++col) {
        if (session.cellAttribute(line, col) != wanted) {
            return testing::AssertionFailure() << "cell " << line << "," << col << " has attribute " << std::hex
                                               << session.cellAttribute(line, col) << ", expected " << wanted
                                               << std::dec << "\n" << session.screenDump();
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult allCellsAre(const ConsoleSession& session, PcColours colours) {
    for (int line = 1; line <= session.rows(); ++line) {
        if (auto result = cellsAre(session, line, 1, session.cols(), colours); !result) return result;
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult typeAtPrompt(ConsoleSession& session, int index, std::string_view value) {
    const int line = firstPromptLine + index;
    const std::string prompt = e2e::promptLine(index);
    const testing::AssertionResult reached = session.waitFor(
        [&] {
            return session.lineText(line, true) == trimmedRight(prompt) &&
                   session.cursor() == CursorState{line, typingColumn, true};
        },
        "prompt " + std::to_string(index + 1) + " on line " + std::to_string(line));
    if (reached) session.type(std::string(value) + "\r");
    return reached;
}

testing::AssertionResult enterValues(ConsoleSession& session, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (auto typed = typeAtPrompt(session, static_cast<int>(i), values[i]); !typed) return typed;
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult answerQuestion(ConsoleSession& session, const std::string& question,
                                        std::string_view answer) {
    const std::string shown = trimmedRight(e2e::questionLineText(question));
    const int typing = static_cast<int>(shown.size()) + 2;
    const testing::AssertionResult reached = session.waitFor(
        [&] {
            return session.lineText(questionLine, true) == shown &&
                   session.cursor() == CursorState{questionLine, typing, true};
        },
        "the question \"" + question + "\" on line 25");
    if (reached) session.type(std::string(answer) + "\r");
    return reached;
}

testing::AssertionResult endedShowing(ConsoleSession& session, const Screen& picture) {
    if (session.running()) return testing::AssertionFailure() << "the program still runs\n" << session.screenDump();
    session.refresh();
    if (auto shown = screenIs(session, e2e::afterTheEnd(picture)); !shown) {
        return shown << "\n" << session.screenDump();
    }
    if (session.cursor() != cursorAfterTheEnd) {
        return testing::AssertionFailure() << "the cursor is at " << testing::PrintToString(session.cursor())
                                           << ", expected " << testing::PrintToString(cursorAfterTheEnd);
    }
    if (session.stateNow() != session.stateAtStart()) {
        return testing::AssertionFailure() << "the console was found as "
                                           << testing::PrintToString(session.stateAtStart()) << " and left as "
                                           << testing::PrintToString(session.stateNow());
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult allCellsAfterTheEndAre(const ConsoleSession& session, PcColours colours) {
    for (int line = 1; line < screenLines; ++line) {
        if (auto result = cellsAre(session, line, 1, session.cols(), colours); !result) return result;
    }
    const WORD own = session.stateAtStart().attributes;
    return cellsAre(session, screenLines, 1, session.cols(), PcColours{own & 0x0F, (own >> 4) & 0x0F});
}

}  // namespace console_e2e
