// The text screen and the printer on every system: the results tables after
// their scrolls and wraps, cell by cell and in their colours; the printed
// reports byte for byte on files and commands; the run-time error report in
// light grey on black; the printer faults reported at the operation where
// they happened.

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "printer_positions.h"
#include "program_screens.h"
#include "results_tables.h"
#include "store_faults.h"
#include "system_under_test.h"
#include "worked_example.h"

namespace e2e {
namespace {

const CursorState atOffer{questionLine, offerTypingColumn, true};

TEST(ResultsTable, StandsOnTheScreenInBrightWhiteOnBlueAndStaysAfterTheEnd) {
    for (const TableCase& table : tableCases()) {
        SCOPED_TRACE(table.name);
        const auto session = newProgramSession();
        session->startProgram({.environment = {{"PAYBACK_PRINTER", session->workPathText("printer.prn")}}});
        ASSERT_TRUE(enterValues(*session, table.values));
        ASSERT_TRUE(answerQuestion(*session, confirmationQuestion, ""));

        const Screen shown = withQuestion(table.table, printOffer);
        ASSERT_TRUE(waitForScreen(*session, shown, atOffer, "the table and the print offer"));
        EXPECT_TRUE(allCellsAre(*session, dialogueColours));
        ASSERT_TRUE(answerQuestion(*session, printOffer, "N"));
        ASSERT_TRUE(answerQuestion(*session, continueOffer, "N"));

        EXPECT_EQ(session->waitExit(), 0) << session->describeEnd();
        EXPECT_TRUE(endedShowing(*session, withQuestion({}, continueOffer, "N")));
        EXPECT_TRUE(allCellsAfterTheEndAre(*session, dialogueColours));
        EXPECT_EQ(session->workDirEntries(), std::vector<std::string>{});
        EXPECT_EQ(session->errorOutput(), "");
    }
}

enum class Target { file, unset, command };

struct PrintCase {
    const char* name;
    std::vector<std::string> values;
    Target target;
    std::string earlier;   // already in the printer file
    std::string file;      // the printer file in the work folder
    std::string expected;  // the report
};

TEST(PrintedReport, ReachesTheTargetByteForByte) {
    const std::vector<PrintCase> cases = {
        {"WorkedExampleAppendedToAFile", workedExample, Target::file, "earlier report\r\n", "printed.prn",
         workedExampleReport()},
        {"WorkedExampleInTheCurrentFolderWhenUnset", workedExample, Target::unset, "", "payback.prn",
         workedExampleReport()},
        {"WorkedExampleThroughACommand", workedExample, Target::command, "earlier\r\n", "printed.prn",
         workedExampleReport()},
        {"OverfullFieldsAndLinesEndingAtColumn80", overfullValues, Target::file, "", "printed.prn", overfullReport()},
    };
    for (const PrintCase& print : cases) {
        SCOPED_TRACE(print.name);
        const auto session = newProgramSession();
        if (!print.earlier.empty()) {
            std::ofstream(session->workPath(print.file), std::ios::binary) << print.earlier;
        }
        std::optional<std::string> setting;
        if (print.target == Target::file) setting = session->workPathText(print.file);
        if (print.target == Target::command) setting = commandAppendingTo(*session, print.file);
        session->startProgram({.environment = {{"PAYBACK_PRINTER", setting}}});
        ASSERT_TRUE(enterValues(*session, print.values));
        ASSERT_TRUE(answerQuestion(*session, confirmationQuestion, ""));
        ASSERT_TRUE(answerQuestion(*session, printOffer, "S"));
        ASSERT_TRUE(answerQuestion(*session, continueOffer, "N"));

        EXPECT_EQ(session->waitExit(), 0) << session->describeEnd() << "\n" << session->screenDump();
        const auto printedBytes = readFileBytes(session->workPath(print.file));
        ASSERT_TRUE(printedBytes.has_value()) << "nothing printed";
        EXPECT_EQ(visible(*printedBytes), visible(print.earlier + print.expected));
        EXPECT_EQ(session->workDirEntries(), std::vector<std::string>{print.file});
    }
}

TEST(RuntimeErrorReport, StandsUnderTheLastOutputInLightGreyOnBlackAndGivesTheErrorNumberAsStatus) {
    for (const StoreFault& fault : storeFaults()) {
        SCOPED_TRACE(fault.name);
        const auto session = newProgramSession();
        session->startProgram({.environment = {{"PAYBACK_PRINTER", session->workPathText("printer.prn")}}});
        ASSERT_TRUE(enterValues(*session, fault.values));
        if (fault.accepted) {
            ASSERT_TRUE(answerQuestion(*session, confirmationQuestion, ""));
        }

        EXPECT_EQ(session->waitExit(), 6) << session->describeEnd() << "\n" << session->screenDump();
        // The screen stays as the report left it, moved up by the fresh line
        // under it, where the cursor stands.
        Screen expected = fault.beforeReport;
        expected.resize(screenLines);
        const std::string report = errorText(6, fault.position);
        expected[static_cast<std::size_t>(fault.reportLine - 1)] = report;
        EXPECT_TRUE(endedShowing(*session, expected));
        // Only the report's own characters are light grey on black; its line
        // end writes no cell.
        const int reportLine = fault.reportLine - 1;
        const int afterReport = static_cast<int>(report.size()) + 1;
        for (int line = 1; line < screenLines; ++line) {
            if (line == reportLine) {
                EXPECT_TRUE(cellsAre(*session, line, 1, afterReport - 1, errorReportColours));
                EXPECT_TRUE(cellsAre(*session, line, afterReport, session->cols(), dialogueColours));
            } else {
                EXPECT_TRUE(cellsAre(*session, line, 1, session->cols(), dialogueColours)) << "line " << line;
            }
        }
        EXPECT_TRUE(lineInOwnColours(*session, screenLines));
        EXPECT_EQ(session->workDirEntries(), std::vector<std::string>{});
    }
}

struct PrinterFaultCase {
    const char* name;
    std::function<std::string(const ProgramSession&)> setting;  // PAYBACK_PRINTER
    int errorNumber;
    std::vector<int> positions;  // where the fault may be reported
};

TEST(PrinterFault, IsReportedAtThePrinterOperationWithTheErrorNumberAsStatus) {
    const std::vector<PrinterFaultCase> cases = {
        // A target that cannot be opened: time-out, at the first header line.
        {"FileInAMissingFolder",
         [](const ProgramSession& session) { return (session.workPath("missing") / "printed.prn").string(); }, 24,
         {printerPositions.front()}},
        // A command that reads everything and fails: an I/O error at the
        // report's last operation.
        {"CommandFailingAtTheEnd", [](const ProgramSession&) { return commandReadingAllThenEnding(3); }, 57,
         {printerPositions.back()}},
        // A command that reads nothing and fails: an I/O error wherever the
        // program finds it gone, at the latest at the end.
        {"CommandFailingAtOnce", [](const ProgramSession&) { return commandFailingAtOnce(); }, 57, printerPositions},
    };
    for (const PrinterFaultCase& fault : cases) {
        SCOPED_TRACE(fault.name);
        const auto session = newProgramSession();
        session->startProgram({.environment = {{"PAYBACK_PRINTER", fault.setting(*session)}}});
        ASSERT_TRUE(enterValues(*session, paidBackInYear3));
        ASSERT_TRUE(answerQuestion(*session, confirmationQuestion, ""));
        ASSERT_TRUE(answerQuestion(*session, printOffer, "S"));

        expectPrinterFaultReported(*session, shortTable(), fault.errorNumber, fault.positions);
        // Nothing was made where no file could be opened.
        EXPECT_EQ(session->workDirEntries(), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace e2e
