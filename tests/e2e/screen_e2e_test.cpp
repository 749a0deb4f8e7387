// The text screen and the printer seen from outside: the results tables as
// the terminal shows them after their scrolls and wraps, a resize of the
// terminal, the printed reports byte for byte on real targets, and the
// printer faults reported at the operation where they happened.

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dialogue_colours.h"
#include "dialogue_screens.h"
#include "results_tables.h"
#include "worked_example.h"

namespace e2e {
namespace {

const CellColors brightWhiteOnBlue = pcColors(dialogueColours.foreground, dialogueColours.background);
const CellColors lightGreyOnBlack = pcColors(errorReportColours.foreground, errorReportColours.background);

TEST(ResultsTable, StandsOnTheScreenInBrightWhiteOnBlueAndStaysAfterTheEnd) {
    for (const TableCase& table : tableCases()) {
        SCOPED_TRACE(table.name);
        TerminalSession session;
        session.start({.environment = {{"PAYBACK_PRINTER", session.workPath("printer.prn").string()}}});
        ASSERT_TRUE(enterValues(session, table.values));
        ASSERT_TRUE(answerQuestion(session, confirmationQuestion, ""));

        const Screen shown = withQuestion(table.table, printOffer);
        ASSERT_TRUE(waitForScreen(session, shown, {questionLine, offerTypingColumn, true}, "the table and the print offer"));
        EXPECT_TRUE(allCellsAre(session, brightWhiteOnBlue));
        ASSERT_TRUE(answerQuestion(session, printOffer, "N"));
        ASSERT_TRUE(answerQuestion(session, continueOffer, "N"));

        EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
        EXPECT_TRUE(terminalGivenBack(session));
        EXPECT_TRUE(screenIs(session, afterTheEnd(withQuestion({}, continueOffer, "N")))) << session.screenDump();
        EXPECT_EQ(session.cursor(), cursorAfterTheEnd);
        EXPECT_TRUE(allCellsAfterTheEndAre(session, brightWhiteOnBlue));
        EXPECT_EQ(session.workDirEntries(), std::vector<std::string>{});
    }
}

TEST(TerminalResize, BelowTheScreenSizeShowsANoticeAndBackRedrawsTheScreen) {
    TerminalSession session;
    session.start({.environment = {{"PAYBACK_PRINTER", session.workPath("printer.prn").string()}}});
    ASSERT_TRUE(enterValues(session, paidBackInYear3));
    ASSERT_TRUE(answerQuestion(session, confirmationQuestion, ""));
    const Screen shown = withQuestion(shortTable(), printOffer);
    const CursorState atOffer{questionLine, offerTypingColumn, true};
    ASSERT_TRUE(waitForScreen(session, shown, atOffer, "the table and the print offer"));

    session.resize(20, 60);
    // The table gives way to a few words about the size the program needs.
    EXPECT_TRUE(session.waitFor(
        [&] {
            const std::string text = session.screenText();
            return text.find("│") == std::string::npos && text.find("─") == std::string::npos &&
                   text.find_first_not_of(" \n") != std::string::npos;
        },
        "a notice instead of the table"))
        << session.screenDump();
    EXPECT_TRUE(session.running()) << session.describeEnd();

    session.resize(25, 80);
    EXPECT_TRUE(waitForScreen(session, shown, atOffer, "the table redrawn"));
    EXPECT_TRUE(allCellsAre(session, brightWhiteOnBlue));

    ASSERT_TRUE(answerQuestion(session, printOffer, "N"));
    ASSERT_TRUE(answerQuestion(session, continueOffer, "N"));
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    EXPECT_TRUE(terminalGivenBack(session));
}

struct PrintCase {
    const char* name;
    std::vector<std::string> values;
    std::string setting;   // PAYBACK_PRINTER; "{dir}" is the work directory
    std::string earlier;   // already in the printer file
    std::string expected;  // the report
};

std::string inWorkDir(std::string setting, const TerminalSession& session) {
    const std::string placeholder = "{dir}";
    for (auto at = setting.find(placeholder); at != std::string::npos; at = setting.find(placeholder)) {
        setting.replace(at, placeholder.size(), session.workDir().string());
    }
    return setting;
}

TEST(PrintedReport, ReachesTheTargetByteForByte) {
    const std::vector<PrintCase> cases = {
        {"WorkedExampleAppendedToAFile", workedExample, "{dir}/printed.prn", "earlier report\r\n", workedExampleReport()},
        {"WorkedExampleThroughACommand", workedExample, "|cat >>'{dir}/printed.prn'", "", workedExampleReport()},
        {"OverfullFieldsAndLinesEndingAtColumn80", overfullValues, "{dir}/printed.prn", "", overfullReport()},
    };
    for (const PrintCase& print : cases) {
        SCOPED_TRACE(print.name);
        TerminalSession session;
        if (!print.earlier.empty()) {
            std::ofstream(session.workPath("printed.prn"), std::ios::binary) << print.earlier;
        }
        session.start({.environment = {{"PAYBACK_PRINTER", inWorkDir(print.setting, session)}}});
        ASSERT_TRUE(enterValues(session, print.values));
        ASSERT_TRUE(answerQuestion(session, confirmationQuestion, ""));
        ASSERT_TRUE(answerQuestion(session, printOffer, "S"));
        ASSERT_TRUE(answerQuestion(session, continueOffer, "N"));

        EXPECT_EQ(session.waitExit(), 0) << session.describeEnd() << "\n" << session.screenDump();
        const auto printedBytes = readFileBytes(session.workPath("printed.prn"));
        ASSERT_TRUE(printedBytes.has_value()) << "nothing printed";
        EXPECT_EQ(visible(*printedBytes), visible(print.earlier + print.expected));
    }
}

// Every printer operation of the printed report, where a fault can stand.
const std::vector<int> printerPositions = {793,  795,  802,  804,  811,  813,  820,  822,  829,  831,  833,
                                           835,  842,  849,  851,  860,  881,  883,  892,  899,  901,  910,
                                           917,  919,  928,  949,  951,  955,  962,  964,  971,  973,  980,
                                           982,  989,  991,  1078, 1096, 1169, 1171, 1268, 1270};
// The four operations of every row of the printed table.
const std::vector<int> rowPositions = {1078, 1096, 1169, 1171};

// The error number and the program position of a report at the start of a
// line, when the line holds one: "Error 57  at pgm-ctr: 1270 ".
struct ReportedFault {
    int errorNumber;
    int position;
    std::size_t length;
};
std::optional<ReportedFault> reportAtStart(const std::string& line) {
    std::size_t at = 0;
    const auto literal = [&](std::string_view text) {
        if (line.compare(at, text.size(), text) != 0) return false;
        at += text.size();
        return true;
    };
    const auto number = [&](int& value) {
        const std::size_t start = at;
        while (at < line.size() && at - start < 5 && line[at] >= '0' && line[at] <= '9') ++at;
        if (at == start) return false;
        value = std::stoi(line.substr(start, at - start));
        return true;
    };
    ReportedFault fault{};
    if (literal("Error ") && number(fault.errorNumber) && literal("  at pgm-ctr: ") && number(fault.position) &&
        literal(" ")) {
        fault.length = at;
        return fault;
    }
    return std::nullopt;
}

struct PrinterFaultCase {
    const char* name;
    std::vector<std::string> values;
    Screen table;
    std::map<std::string, std::optional<std::string>> environment;  // "{dir}" is the work directory
    int errorNumber;
    std::vector<int> positions;  // where the fault may be reported
};

TEST(PrinterFault, IsReportedAtThePrinterOperationWithTheErrorNumberAsStatus) {
    const std::vector<PrinterFaultCase> cases = {
        // No room left on the device: out of paper, at the first header line.
        {"DeviceFull", paidBackInYear3, shortTable(), {{"PAYBACK_PRINTER", "/dev/full"}}, 27, {793}},
        // A target that cannot be opened: time-out.
        {"FileInAMissingDirectory",
         paidBackInYear3,
         shortTable(),
         {{"PAYBACK_PRINTER", "{dir}/missing/printed.prn"}},
         24,
         {793}},
        {"FifoWithoutReader", paidBackInYear3, shortTable(), {{"PAYBACK_PRINTER", "{dir}/fifo"}}, 24, {793}},
        // A command that reads everything and fails: an I/O error at the
        // report's last operation.
        {"CommandFailingAtTheEnd",
         paidBackInYear3,
         shortTable(),
         {{"PAYBACK_PRINTER", "|cat >/dev/null; exit 3"}},
         57,
         {1270}},
        // A command that reads nothing and fails: an I/O error wherever the
        // program finds it gone, at the latest at the end.
        {"CommandFailingAtOnce", paidBackInYear3, shortTable(), {{"PAYBACK_PRINTER", "|false"}}, 57, printerPositions},
        // A command that ends after 100 bytes of a long report.
        {"CommandEndingEarly",
         neverPaidBack,
         longTableAtItsEnd(),
         {{"PAYBACK_PRINTER", "|head -c 100 >/dev/null"}},
         57,
         printerPositions},
        // A command that never reads: its pipe fills within the rows of the
        // long table, and no byte goes for the time-out.
        {"CommandNeverReading",
         neverPaidBack,
         longTableAtItsEnd(),
         {{"PAYBACK_PRINTER", "|sleep 60"}, {"PAYBACK_PRINTER_TIMEOUT", "0.3"}},
         24,
         rowPositions},
    };
    for (const PrinterFaultCase& fault : cases) {
        SCOPED_TRACE(fault.name);
        TerminalSession session;
        ASSERT_EQ(mkfifo(session.workPath("fifo").c_str(), 0600), 0);
        SessionOptions options{.errorOutputApart = true};
        for (const auto& [name, value] : fault.environment) {
            options.environment[name] = value ? std::optional(inWorkDir(*value, session)) : std::nullopt;
        }
        session.start(options);
        ASSERT_TRUE(enterValues(session, fault.values));
        ASSERT_TRUE(answerQuestion(session, confirmationQuestion, ""));
        ASSERT_TRUE(answerQuestion(session, printOffer, "S"));

        EXPECT_EQ(session.waitExit(), fault.errorNumber) << session.describeEnd() << "\n" << session.screenDump();
        EXPECT_TRUE(terminalGivenBack(session));
        // The answer's line end scrolls the table up, the report's line end
        // once more; the report stands on line 24 under the table, the
        // question and its answer stay on line 25. The fresh line under the
        // picture at the end moves it all up by one line.
        const int reportLine = windowLines - 1;
        const std::optional<ReportedFault> reported = reportAtStart(session.lineText(reportLine, Trim::none));
        ASSERT_TRUE(reported.has_value()) << "no report on line 23\n" << session.screenDump();
        EXPECT_EQ(reported->errorNumber, fault.errorNumber);
        const int position = reported->position;
        EXPECT_NE(std::find(fault.positions.begin(), fault.positions.end(), position), fault.positions.end())
            << "reported at " << position;

        Screen expected = scrolledUp(withQuestion(fault.table, printOffer, "S"), 2);
        expected[windowLines - 1] = errorText(fault.errorNumber, position);
        EXPECT_TRUE(screenIs(session, afterTheEnd(expected))) << session.screenDump();
        EXPECT_EQ(session.cursor(), cursorAfterTheEnd);
        // The report's line end scrolled line 24 in in its own colours.
        EXPECT_TRUE(cellsAre(session, reportLine, 1, session.cols(), lightGreyOnBlack));
        for (int line = 1; line < reportLine; ++line) {
            EXPECT_TRUE(cellsAre(session, line, 1, session.cols(), brightWhiteOnBlue)) << "line " << line;
        }
        EXPECT_TRUE(cellsAre(session, questionLine - 1, 1, session.cols(), brightWhiteOnBlue));
        // Nothing was made where no file could be opened.
        EXPECT_EQ(session.workDirEntries(), std::vector<std::string>{"fifo"});
    }
}

}  // namespace
}  // namespace e2e
