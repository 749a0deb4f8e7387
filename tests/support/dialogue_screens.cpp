/*
 * Checks a session's cell colours, terminal modes and way of ending, and makes the long report
 * that shortened ones are compared with. The checks return an AssertionResult, so a failure
 * carries its reason to the calling test. The colour checks all go through cellsAre, and the mode
 * checks compare the present modes with those at the start.
 */
#include "dialogue_screens.h"

namespace e2e {

testing::AssertionResult cellsAre(const TerminalSession& session, int line, int first, int last,
                                  const CellColors& colors) {
    return cellsMatch(
        session, line, first, last, [&](int l, int c) { return session.cellColors(l, c) == colors; },
        testing::PrintToString(colors));
}

testing::AssertionResult allCellsAre(const TerminalSession& session, const CellColors& colors) {
    for (int line = 1; line <= session.rows(); ++line) {
        // Stops at the first line that differs and passes on its message.
        if (auto result = cellsAre(session, line, 1, session.cols(), colors); !result) return result;
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult allCellsAfterTheEndAre(const TerminalSession& session, const CellColors& colors) {
    for (int line = 1; line < screenLines; ++line) {
        if (auto result = cellsAre(session, line, 1, session.cols(), colors); !result) return result;
    }
    // Default CellColors stand for the terminal's own colours on the fresh line.
    return cellsAre(session, screenLines, 1, session.cols(), CellColors{});
}

testing::AssertionResult terminalGivenBack(const TerminalSession& session) {
    if (session.endedBySignal()) return testing::AssertionFailure() << session.describeEnd();
    return sameModes(session.modesAtStart(), session.modesNow());
}

testing::AssertionResult endedAsByTheBreak(TerminalSession& session, std::chrono::milliseconds timeout) {
    // The wait comes first, so that the modes, cursor and screen are read after the program has
    // ended.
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
    // The session runs at the first call only; later calls return the same stored text.
    static const std::string report = [] {
        TerminalSession session;
        session.start({.environment = {{"PAYBACK_PRINTER", "report.prn"}}, .errorOutputApart = true});
        // EXPECT lets the lambda go on to its return; a fatal ASSERT needs a function returning
        // void.
        EXPECT_TRUE(lineStartsWith(session, firstPromptLine, prompts[0], "the first prompt"));
        // The five values already end with Enter, so this one is a sixth.
        session.sendKeys(hundredAndOneRows + "\r");
        EXPECT_TRUE(lineStartsWith(session, 25, questionLineText(printOffer), "the print offer"));
        session.sendKeys("S\r");
        EXPECT_TRUE(lineStartsWith(session, 25, trimmedRight(questionLineText(continueOffer)), "the continue offer"));
        session.sendKeys("N\r");
        EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
        // Read only after the exit, when the report is complete. If no bytes can be had, the
        // result is an empty text.
        return readFileBytes(session.workPath("report.prn")).value_or("");
    }();
    return report;
}

}  // namespace e2e
