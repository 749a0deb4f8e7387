// Printer targets that fail while the printed report is being written: at
// its first byte, in the middle of a line, when a command stops reading or
// fails at the end. Each fault ends the program with its run-time error
// report at the position of the printer operation it happened in, the bytes
// before it kept, the terminal given back.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue_pictures.h"
#include "terminal_session.h"

namespace e2e {
namespace {

constexpr int installationCostLine = firstPromptLine;
const std::string firstPromptStart = prompts[0];
const std::string printOfferStart = trimmedRight(questionLineText(printOffer));
const std::string continueOfferStart = trimmedRight(questionLineText(continueOffer));

// The five values, each ended by Enter, and the empty answer that accepts them.
struct Inputs {
    const char* name;
    std::string keys;
};
// The cost is paid back in year 4: a table of years 0 to 4.
const Inputs fiveRows{"five rows", "1000\r0\r300\r100\r0\r\r"};
// The saving is negative and never reaches the cost: years 0 to 100.
const Inputs hundredAndOneRows{"101 rows", "1000\r0\r100\r300\r0\r\r"};

// Runs the dialogue up to the print offer and asks for the printed report.
testing::AssertionResult askForTheReport(TerminalSession& session, const Inputs& inputs) {
    if (auto shown = session.waitFor(
            [&] { return session.lineText(installationCostLine).starts_with(firstPromptStart); },
            "the first prompt");
        !shown) {
        return shown;
    }
    session.sendKeys(inputs.keys);
    if (auto shown = session.waitFor([&] { return session.lineText(25).starts_with(printOfferStart); },
                                     "the print offer");
        !shown) {
        return shown;
    }
    session.sendKeys("S\r");
    return testing::AssertionSuccess();
}

// The whole report of the inputs, from a run that prints to a plain file.
std::string fullReport(const Inputs& inputs) {
    TerminalSession session;
    session.start({.environment = {{"PAYBACK_PRINTER", "report.prn"}}, .errorOutputApart = true});
    EXPECT_TRUE(askForTheReport(session, inputs));
    EXPECT_TRUE(session.waitFor([&] { return session.lineText(25).starts_with(continueOfferStart); },
                                "the continue offer"));
    session.sendKeys("N\r");
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    return readFileBytes(session.workPath("report.prn")).value_or("");
}

const std::string& reportOf(const Inputs& inputs) {
    static std::string reports[2];
    std::string& report = reports[&inputs == &fiveRows ? 0 : 1];
    if (report.empty()) report = fullReport(inputs);
    return report;
}

// The report cut into its printer operations, each with its program position.
struct Operation {
    int position;
    std::size_t offset;  // of its first byte in the report
    std::size_t length;
};

// The layout of every printed report: five header lines, two empty lines,
// five labelled values, an empty line, four table head lines, the rows, the
// foot. Every line ends with CR LF.
std::vector<Operation> operationsOf(std::string_view report) {
    static constexpr int headerText[] = {793, 802, 811, 820, 829};
    static constexpr int headerGap[] = {833, 835};
    struct ValueLine {
        int label, value, lineEnd;
    };
    static constexpr ValueLine valueLines[] = {
        {842, 849, 851}, {860, 881, 883}, {892, 899, 901}, {910, 917, 919}, {928, 949, 951}};
    static constexpr int tableGap = 955;
    static constexpr int tableHead[] = {962, 971, 980, 989};
    static constexpr std::size_t labelLength = 59;
    // A row: the year cell, the cost cell, the saving cell closing the frame.
    static constexpr std::size_t yearCell = 16;
    static constexpr std::size_t costCell = 17;
    static constexpr std::size_t savingCell = 24;

    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < report.size();) {
        const std::size_t end = report.find("\r\n", start);
        if (end == std::string_view::npos) break;
        lines.push_back(report.substr(start, end - start));
        start = end + 2;
    }
    std::vector<Operation> operations;
    std::size_t offset = 0;
    const auto add = [&](int position, std::size_t length) {
        operations.push_back({position, offset, length});
        offset += length;
    };
    const auto textLine = [&](int textPosition, std::string_view line) {
        add(textPosition, line.size());
        add(textPosition + 2, 2);
    };
    const auto emptyLine = [&](int position) { add(position, 2); };
    if (lines.size() < 19) return {};
    std::size_t line = 0;
    for (int position : headerText) textLine(position, lines[line++]);
    for (int position : headerGap) emptyLine(position);
    line += std::size(headerGap);
    for (const ValueLine& value : valueLines) {
        add(value.label, labelLength);
        add(value.value, lines[line++].size() - labelLength);
        add(value.lineEnd, 2);
    }
    emptyLine(tableGap);
    ++line;
    for (int position : tableHead) textLine(position, lines[line++]);
    for (; line + 1 < lines.size(); ++line) {
        if (lines[line].size() != yearCell + costCell + savingCell) return {};
        add(1078, yearCell);
        add(1096, costCell);
        add(1169, savingCell);
        add(1171, 2);
    }
    textLine(1268, lines[line]);
    if (offset != report.size()) return {};
    return operations;
}

std::size_t lineStart(std::string_view report, int lineIndex) {
    std::size_t start = 0;
    for (int i = 0; i < lineIndex; ++i) start = report.find("\r\n", start) + 2;
    return start;
}

std::string firstLines(std::string_view report, int count) { return std::string(report.substr(0, lineStart(report, count))); }

class PrinterFaultTest : public testing::Test {
protected:
    // The error report stood on line 24: the answer's line end scrolled the
    // screen, the report's own line end scrolls it once more and blanks the
    // line in light grey on black. The fresh line under the picture at the
    // end moved it to line 23.
    testing::AssertionResult errorReportShown(int errorNumber, const std::set<int>& positions) const {
        constexpr int reportLine = 23;
        const std::string line = session.lineText(reportLine);
        std::smatch match;
        const std::string expectedForm = "Error " + std::to_string(errorNumber) + "  at pgm-ctr: ([0-9]+) ";
        if (!std::regex_search(line, match, std::regex("^" + expectedForm + " *$"))) {
            return testing::AssertionFailure() << "line 23 is not \"" << expectedForm << "\"\n" << session.screenDump();
        }
        if (!positions.contains(std::stoi(match[1]))) {
            return testing::AssertionFailure() << "the error is reported at " << match[1]
                                               << ", not at a position where this fault can happen";
        }
        for (int col = 1; col <= session.cols(); ++col) {
            if (session.cellColors(reportLine, col) != pcColors(7, 0)) {
                return testing::AssertionFailure() << "line 23, column " << col << " is "
                                                   << testing::PrintToString(session.cellColors(reportLine, col));
            }
        }
        return testing::AssertionSuccess();
    }

    void expectEndedWithError(int errorNumber, const std::set<int>& positions) {
        EXPECT_EQ(session.waitExit(), errorNumber) << session.describeEnd() << "\n" << session.screenDump();
        EXPECT_TRUE(errorReportShown(errorNumber, positions));
        EXPECT_TRUE(sameModes(session.modesAtStart(), session.modesNow()));
        EXPECT_TRUE(session.cursor().visible);
    }

    TerminalSession session;
};

// A file size limit reached in the middle of the report: the file holds
// exactly the bytes up to the limit, the first of the report's bytes that
// did not fit names the operation.
struct SizeLimitCase {
    const char* name;
    int line;  // of the report, from 0
    std::size_t byteInLine;
    int position;
};

void PrintTo(const SizeLimitCase& limitCase, std::ostream* out) { *out << limitCase.name; }

class FileSizeLimitTest : public PrinterFaultTest, public testing::WithParamInterface<SizeLimitCase> {};

TEST_P(FileSizeLimitTest, KeepsTheBytesUpToTheLimit) {
    const std::string& report = reportOf(fiveRows);
    ASSERT_FALSE(report.empty());
    const std::size_t limit = lineStart(report, GetParam().line) + GetParam().byteInLine;

    session.start({.environment = {{"PAYBACK_PRINTER", "report.prn"}}, .fileSizeLimit = limit,
                   .errorOutputApart = true});
    ASSERT_TRUE(askForTheReport(session, fiveRows));

    expectEndedWithError(27, {GetParam().position});
    EXPECT_EQ(readFileBytes(session.workPath("report.prn")), report.substr(0, limit));
    EXPECT_EQ(session.workDirEntries(), std::vector<std::string>{"report.prn"});
}

// Line 0 is the header box's top, line 7 the installation cost, line 8 the
// capital rate; line 13 begins the table head, line 17 the row of year 0, and
// the five-row report ends with the foot on line 22.
INSTANTIATE_TEST_SUITE_P(
    ReachedIn, FileSizeLimitTest,
    testing::Values(SizeLimitCase{"AtTheFirstByte", 0, 0, 793}, SizeLimitCase{"TheSecondHeaderLine", 1, 20, 802},
                    SizeLimitCase{"TheHeaderGap", 6, 1, 835}, SizeLimitCase{"TheInstallationCost", 7, 61, 849},
                    SizeLimitCase{"TheCapitalRateField", 8, 59, 881}, SizeLimitCase{"TheTableHead", 14, 30, 971},
                    SizeLimitCase{"AYearCell", 20, 5, 1078}, SizeLimitCase{"ACostCell", 20, 16, 1096},
                    SizeLimitCase{"ASavingCell", 20, 56, 1169}, SizeLimitCase{"ARowLineEnd", 20, 58, 1171},
                    SizeLimitCase{"TheFoot", 22, 0, 1268}, SizeLimitCase{"TheLastLineFeed", 22, 58, 1270}),
    [](const testing::TestParamInfo<SizeLimitCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(PrinterReportLayout, EveryOperationIsFound) {
    // The layout the position tables rely on, checked once against both reports.
    for (const Inputs* inputs : {&fiveRows, &hundredAndOneRows}) {
        SCOPED_TRACE(inputs->name);
        const std::vector<Operation> operations = operationsOf(reportOf(*inputs));
        ASSERT_FALSE(operations.empty()) << "the report does not have the layout of a printed report";
        const auto rows = std::count_if(operations.begin(), operations.end(),
                                        [](const Operation& op) { return op.position == 1078; });
        EXPECT_EQ(rows, inputs == &fiveRows ? 5 : 101);
    }
}

// The positions from the table's rows to the report's end.
std::set<int> rowAndFootPositions() { return {1078, 1096, 1169, 1171, 1268, 1270}; }

std::set<int> positionsOf(const std::string& report) {
    std::set<int> positions;
    for (const Operation& op : operationsOf(report)) positions.insert(op.position);
    return positions;
}

enum class Kept { firstTwentyLines, wholeReport };
struct KeptFile {
    const char* name;
    Kept content;
};

struct TargetCase {
    const char* name;
    const char* printer;
    std::optional<std::string> timeoutSeconds;
    const Inputs* inputs;
    int errorNumber;
    std::optional<std::set<int>> positions;  // every position of the report when empty
    std::optional<KeptFile> keptFile;        // none: the work directory stays empty
};

void PrintTo(const TargetCase& targetCase, std::ostream* out) { *out << targetCase.name; }

class PrinterTargetFaultTest : public PrinterFaultTest, public testing::WithParamInterface<TargetCase> {};

TEST_P(PrinterTargetFaultTest, ReportsTheFault) {
    const TargetCase& target = GetParam();
    const std::string& report = reportOf(*target.inputs);
    ASSERT_FALSE(report.empty());
    SessionOptions options{.environment = {{"PAYBACK_PRINTER", target.printer}}, .errorOutputApart = true};
    if (target.timeoutSeconds) options.environment["PAYBACK_PRINTER_TIMEOUT"] = *target.timeoutSeconds;

    session.start(options);
    ASSERT_TRUE(askForTheReport(session, *target.inputs));

    expectEndedWithError(target.errorNumber, target.positions.value_or(positionsOf(report)));
    if (!target.keptFile) {
        EXPECT_EQ(session.workDirEntries(), std::vector<std::string>{});
    } else {
        const std::optional<std::string> kept = readFileBytes(session.workPath(target.keptFile->name));
        switch (target.keptFile->content) {
        case Kept::firstTwentyLines:
            EXPECT_EQ(kept, firstLines(report, 20));
            break;
        case Kept::wholeReport:
            EXPECT_EQ(kept, report);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, PrinterTargetFaultTest,
    testing::Values(
        // Cannot be opened: a time-out at the first byte, and no file made.
        TargetCase{"MissingDirectory", "missing/report.prn", std::nullopt, &fiveRows, 24, {{793}}, std::nullopt},
        // No room left at the first byte.
        TargetCase{"DeviceFull", "/dev/full", std::nullopt, &fiveRows, 27, {{793}}, std::nullopt},
        // A command that ends at once: a broken pipe, or bytes left unread at the end.
        TargetCase{"CommandFalse", "|false", std::nullopt, &fiveRows, 57, std::nullopt, std::nullopt},
        // A command that takes twenty lines and ends while the rows are sent.
        TargetCase{"CommandReadsTwentyLines", "|head -n 20 > out.txt", std::nullopt, &hundredAndOneRows, 57,
                   rowAndFootPositions(), KeptFile{"out.txt", Kept::firstTwentyLines}},
        // A command that reads everything, then fails: reported at the report's last operation.
        TargetCase{"CommandFailsAtTheEnd", "|cat > out.prn; exit 3", std::nullopt, &fiveRows, 57, {{1270}},
                   KeptFile{"out.prn", Kept::wholeReport}},
        // A command that never reads: its pipe fills while the rows are sent,
        // then no byte is taken for the time-out.
        TargetCase{"CommandNeverReads", "|sleep 60", "0.3", &hundredAndOneRows, 24, rowAndFootPositions(),
                   std::nullopt}),
    [](const testing::TestParamInfo<TargetCase>& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace e2e
