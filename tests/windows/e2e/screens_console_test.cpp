// The text screen and the printer of payback.exe in a Windows console: the
// results tables after their scrolls and wraps, cell by cell and in their
// colours; the printed reports byte for byte; the run-time error report in
// light grey on black; a console window too small for the screen.

#include <fstream>
#include <string>
#include <vector>

#include "console_screens.h"
#include "results_tables.h"
#include "road_texts.h"
#include "store_faults.h"
#include "worked_example.h"

namespace console_e2e {
namespace {

using e2e::confirmationQuestion;
using e2e::continueOffer;
using e2e::dialogueColours;
using e2e::errorReportColours;
using e2e::printOffer;
using e2e::questionLine;
using e2e::screenLines;
using e2e::withQuestion;

const CursorState atOffer{questionLine, e2e::offerTypingColumn, true};

TEST(ResultsTable, StandsOnTheScreenInBrightWhiteOnBlueAndStaysAfterTheEnd) {
    for (const e2e::TableCase& table : e2e::tableCases()) {
        SCOPED_TRACE(table.name);
        ConsoleSession session;
        session.start(withPrinterFile(session));
        ASSERT_TRUE(enterValues(session, table.values));
        ASSERT_TRUE(answerQuestion(session, confirmationQuestion, ""));

        const Screen shown = withQuestion(table.table, printOffer);
        ASSERT_TRUE(waitForScreen(session, shown, atOffer, "the table and the print offer"));
        EXPECT_TRUE(allCellsAre(session, dialogueColours));
        ASSERT_TRUE(answerQuestion(session, printOffer, "N"));
        ASSERT_TRUE(answerQuestion(session, continueOffer, "N"));

        EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
        EXPECT_TRUE(endedShowing(session, withQuestion({}, continueOffer, "N")));
        EXPECT_TRUE(allCellsAfterTheEndAre(session, dialogueColours));
        EXPECT_EQ(session.workDirEntries(), std::vector<std::string>{});
    }
}

struct PrintCase {
    const char* name;
    std::vector<std::string> values;
    std::wstring setting;  // PAYBACK_PRINTER; "{dir}" is the work folder, empty for none
    std::string earlier;   // already in the printer file
    std::string file;      // the printer file in the work folder
    std::string expected;  // the report
};

std::wstring inWorkDir(std::wstring setting, const ConsoleSession& session) {
    const std::wstring placeholder = L"{dir}";
    for (auto at = setting.find(placeholder); at != std::wstring::npos; at = setting.find(placeholder)) {
        setting.replace(at, placeholder.size(), session.workDir().wstring());
    }
    return setting;
}

TEST(PrintedReport, ReachesTheTargetByteForByte) {
    const std::wstring receiver = windowsPath(REPORT_RECEIVER).wstring();
    const std::vector<PrintCase> cases = {
        {"WorkedExampleAppendedToAFile", e2e::workedExample, L"{dir}\\printed.prn", "earlier report\r\n",
         "printed.prn", e2e::workedExampleReport()},
        {"WorkedExampleInTheCurrentFolderWhenUnset", e2e::workedExample, L"", "", "payback.prn",
         e2e::workedExampleReport()},
        {"WorkedExampleThroughACommand", e2e::workedExample, L"|" + receiver + L" printed.prn", "earlier\r\n",
         "printed.prn", e2e::workedExampleReport()},
        {"OverfullFieldsAndLinesEndingAtColumn80", e2e::overfullValues, L"{dir}\\printed.prn", "", "printed.prn",
         e2e::overfullReport()},
    };
    for (const PrintCase& print : cases) {
        SCOPED_TRACE(print.name);
        ConsoleSession session;
        if (!print.earlier.empty()) {
            std::ofstream(session.workPath(print.file), std::ios::binary) << print.earlier;
        }
        SessionOptions options = paybackOptions({{L"PAYBACK_PRINTER", std::nullopt}});
        if (!print.setting.empty()) options.environment[L"PAYBACK_PRINTER"] = inWorkDir(print.setting, session);
        session.start(options);
        ASSERT_TRUE(enterValues(session, print.values));
        ASSERT_TRUE(answerQuestion(session, confirmationQuestion, ""));
        ASSERT_TRUE(answerQuestion(session, printOffer, "S"));
        ASSERT_TRUE(answerQuestion(session, continueOffer, "N"));

        EXPECT_EQ(session.waitExit(), 0) << session.describeEnd() << "\n" << session.screenDump();
        const auto printedBytes = readFileBytes(session.workPath(print.file));
        ASSERT_TRUE(printedBytes.has_value()) << "nothing printed";
        EXPECT_EQ(e2e::visible(*printedBytes), e2e::visible(print.earlier + print.expected));
        EXPECT_EQ(session.workDirEntries(), std::vector<std::string>{print.file});
    }
}

TEST(RuntimeErrorReport, StandsUnderTheLastOutputInLightGreyOnBlackAndGivesTheErrorNumberAsStatus) {
    for (const e2e::StoreFault& fault : e2e::storeFaults()) {
        SCOPED_TRACE(fault.name);
        ConsoleSession session;
        session.start(withPrinterFile(session));
        ASSERT_TRUE(enterValues(session, fault.values));
        if (fault.accepted) {
            ASSERT_TRUE(answerQuestion(session, confirmationQuestion, ""));
        }

        EXPECT_EQ(session.waitExit(), 6) << session.describeEnd() << "\n" << session.screenDump();
        // The screen stays as the report left it, moved up by the fresh line
        // under it, where the cursor stands.
        Screen expected = fault.beforeReport;
        expected.resize(screenLines);
        const std::string report = e2e::errorText(6, fault.position);
        expected[static_cast<std::size_t>(fault.reportLine - 1)] = report;
        EXPECT_TRUE(endedShowing(session, expected));
        // Only the report's own characters are light grey on black; its line
        // end writes no cell.
        const int reportLine = fault.reportLine - 1;
        const int afterReport = static_cast<int>(report.size()) + 1;
        for (int line = 1; line < screenLines; ++line) {
            if (line == reportLine) {
                EXPECT_TRUE(cellsAre(session, line, 1, afterReport - 1, errorReportColours));
                EXPECT_TRUE(cellsAre(session, line, afterReport, session.cols(), dialogueColours));
            } else {
                EXPECT_TRUE(cellsAre(session, line, 1, session.cols(), dialogueColours)) << "line " << line;
            }
        }
        EXPECT_EQ(session.workDirEntries(), std::vector<std::string>{});
    }
}

// A console window of 80 columns and 24 lines cannot show the screen: the
// program shows a few words instead and waits; the window made 25 lines
// high, the title screen stands as if nothing had happened.
TEST(SmallWindow, ShowsANoticeUntilTheWindowIsLargeEnough) {
    ConsoleSession session;
    SessionOptions options = withPrinterFile(session);
    options.rows = 24;
    session.start(options);
    EXPECT_TRUE(session.waitFor(
        [&] {
            const std::string text = session.screenText();
            return text.find("╔") == std::string::npos && text.find("COSTO") == std::string::npos &&
                   text.find_first_not_of(" \n") != std::string::npos;
        },
        "a notice instead of the title"));
    EXPECT_TRUE(session.running()) << session.describeEnd();
    EXPECT_FALSE(session.cursor().visible);
    // Keys typed meanwhile wait for the first prompt.
    session.type("1000\r");

    session.resize(25, 80);
    ASSERT_TRUE(waitForScreen(session, e2e::entryScreen({"1000"}), {e2e::firstPromptLine + 1, e2e::typingColumn, true},
                              "the title screen with the first value"));
    EXPECT_TRUE(allCellsAre(session, dialogueColours));
    for (int i = 1; i < static_cast<int>(e2e::typedValues.size()); ++i) {
        ASSERT_TRUE(typeAtPrompt(session, i, e2e::typedValues[static_cast<std::size_t>(i)]));
    }
    ASSERT_TRUE(answerQuestion(session, confirmationQuestion, ""));
    ASSERT_TRUE(waitForScreen(session, withQuestion(e2e::tableOnScreen, printOffer), atOffer, "the table"));
    session.press(breakKey);
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
}

}  // namespace
}  // namespace console_e2e
