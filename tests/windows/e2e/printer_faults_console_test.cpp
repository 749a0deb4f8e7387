// Printer faults of payback.exe in a Windows console: the run-time error
// report under the table at the printer operation where the fault stood,
// the error number as the exit status, and the reason told on standard
// error after the end.

#include <algorithm>
#include <string>
#include <vector>

#include "console_screens.h"
#include "printer_positions.h"
#include "reported_fault.h"
#include "results_tables.h"

namespace console_e2e {
namespace {

using e2e::confirmationQuestion;
using e2e::dialogueColours;
using e2e::errorReportColours;
using e2e::printOffer;
using e2e::windowLines;

struct PrinterFaultCase {
    const char* name;
    std::wstring setting;  // PAYBACK_PRINTER; "{dir}" is the work folder, "{receiver}" the printer command
    int errorNumber;
    std::vector<int> positions;  // where the fault may be reported
};

std::wstring filledIn(std::wstring setting, const ConsoleSession& session) {
    const std::vector<std::pair<std::wstring, std::wstring>> places = {
        {L"{dir}", session.workDir().wstring()}, {L"{receiver}", windowsPath(REPORT_RECEIVER).wstring()}};
    for (const auto& [placeholder, value] : places) {
        for (auto at = setting.find(placeholder); at != std::wstring::npos; at = setting.find(placeholder)) {
            setting.replace(at, placeholder.size(), value);
        }
    }
    return setting;
}

TEST(ConsolePrinterFault, IsReportedAtThePrinterOperationWithTheErrorNumberAsStatus) {
    const std::vector<PrinterFaultCase> cases = {
        // A target that cannot be opened: time-out, at the first header line.
        {"FileInAMissingFolder", L"{dir}\\missing\\printed.prn", 24, {e2e::printerPositions.front()}},
        // A command that reads everything and fails: an I/O error at the
        // report's last operation.
        {"CommandFailingAtTheEnd", L"|{receiver} read=all exit=3", 57, {e2e::printerPositions.back()}},
        // A command that reads nothing and fails: an I/O error wherever the
        // program finds it gone, at the latest at the end.
        {"CommandFailingAtOnce", L"|{receiver} exit=1", 57, e2e::printerPositions},
    };
    for (const PrinterFaultCase& fault : cases) {
        SCOPED_TRACE(fault.name);
        ConsoleSession session;
        session.start(paybackOptions({{L"PAYBACK_PRINTER", filledIn(fault.setting, session)}}));
        ASSERT_TRUE(enterValues(session, e2e::paidBackInYear3));
        ASSERT_TRUE(answerQuestion(session, confirmationQuestion, ""));
        ASSERT_TRUE(answerQuestion(session, printOffer, "S"));

        EXPECT_EQ(session.waitExit(), fault.errorNumber) << session.describeEnd() << "\n" << session.screenDump();
        // The answer's line end scrolls the table up, the report's line end
        // once more; the report stands on line 24 under the table, the
        // question and its answer stay on line 25. The fresh line under the
        // picture at the end moves it all up by one line.
        const int reportLine = windowLines - 1;
        const std::optional<e2e::ReportedFault> reported = e2e::reportAtStart(session.lineText(reportLine));
        ASSERT_TRUE(reported.has_value()) << "no report on line 23\n" << session.screenDump();
        EXPECT_EQ(reported->errorNumber, fault.errorNumber);
        const int position = reported->position;
        EXPECT_NE(std::find(fault.positions.begin(), fault.positions.end(), position), fault.positions.end())
            << "reported at " << position;

        Screen expected = e2e::scrolledUp(e2e::withQuestion(e2e::shortTable(), printOffer, "S"), 2);
        expected[windowLines - 1] = e2e::errorText(fault.errorNumber, position);
        EXPECT_TRUE(endedShowing(session, expected));
        // The report's line end scrolled line 24 in in its own colours.
        EXPECT_TRUE(cellsAre(session, reportLine, 1, session.cols(), errorReportColours));
        for (int line = 1; line < reportLine; ++line) {
            EXPECT_TRUE(cellsAre(session, line, 1, session.cols(), dialogueColours)) << "line " << line;
        }
        EXPECT_TRUE(cellsAre(session, e2e::questionLine - 1, 1, session.cols(), dialogueColours));
        // The reason, told after the end.
        EXPECT_NE(session.errorOutput(), "");
        // Nothing was made where no file could be opened.
        EXPECT_EQ(session.workDirEntries(), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace console_e2e
