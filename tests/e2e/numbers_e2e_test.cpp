// The break signals and the break key as a user at a terminal meets them
// while the long table is written and while the report is printed: the
// program ends without a word. (The run-time error report and the break key
// at every kind of question are checked on every system: shared/.)

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "dialogue_screens.h"

namespace e2e {
namespace {

// 1000, 0, 100 and 300: the saving falls by 200 a year and never reaches
// the cost, so the table runs to year 100.
const std::vector<std::string> neverPaidBack = {"1000", "0", "100", "300", "0"};

std::string fallingSaving(int year) { return std::to_string(-200 * (year + 1)); }

// Every line of the 101-row table in the order written.
std::vector<std::string> longTableLines() {
    std::vector<std::string> lines = tableHead;
    for (int year = 0; year <= 100; ++year) lines.push_back(tableRow(std::to_string(year), "1000", fallingSaving(year)));
    lines.push_back(tableFoot);
    return lines;
}

// The scroll window when `complete` lines have been written and ended and
// `partial` stands on the line after them.
Screen windowAfter(const std::vector<std::string>& lines, std::size_t complete, const std::string& partial) {
    std::vector<std::string> written(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(complete));
    written.push_back(partial);
    const std::size_t shown = std::min<std::size_t>(written.size(), windowLines);
    return Screen(written.end() - static_cast<std::ptrdiff_t>(shown), written.end());
}

// A break signal sent with the Enter that accepts the values of a 101-row
// table. Whenever it is noticed (before the Enter is taken, at one of the
// fields of the table, or at the print offer after the whole table), the
// program ends with no report and nothing more written: the screen shows the
// table up to a field, or all of it with the print offer.
TEST(BreakSignal, DuringTheLongTableEndsAtAFieldWithoutAReport) {
    const std::vector<std::string> lines = longTableLines();
    std::vector<Screen> possible;
    possible.push_back(withQuestion(entryScreen(neverPaidBack), confirmationQuestion));
    for (std::size_t complete = 0; complete < lines.size(); ++complete) {
        possible.push_back(windowAfter(lines, complete, ""));
        const bool rowNext = complete >= tableHead.size() && complete + 1 < lines.size();
        if (rowNext) {
            // Cut after the year cell, or after the year and cost cells.
            const int year = static_cast<int>(complete - tableHead.size());
            const std::string yearCell = "      │  " + std::string(year < 10 ? 2 : year < 100 ? 1 : 0, ' ') +
                                         std::to_string(year) + "    ";
            possible.push_back(windowAfter(lines, complete, yearCell));
            possible.push_back(windowAfter(lines, complete, yearCell + "         1000    "));
        }
    }
    possible.push_back(withQuestion(windowAfter(lines, lines.size(), ""), printOffer));

    TerminalSession session;
    session.start({.environment = {{"PAYBACK_PRINTER", session.workPath("printer.prn").string()}}});
    ASSERT_TRUE(enterValues(session, neverPaidBack));
    ASSERT_TRUE(answerQuestion(session, confirmationQuestion, ""));
    session.sendSignal(SIGTERM);

    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd() << "\n" << session.screenDump();
    EXPECT_TRUE(terminalGivenBack(session));
    bool matched = false;
    for (const Screen& screen : possible) matched = matched || screenIs(session, afterTheEnd(screen));
    EXPECT_TRUE(matched) << "the screen is no table cut at a field:\n" << session.screenDump();
    EXPECT_EQ(session.screenText().find("Error"), std::string::npos);
    EXPECT_EQ(session.workDirEntries(), std::vector<std::string>{});
}

// The printer is a command that takes the first 1000 bytes of the report and
// then holds the rest until told to go on. The program, whose printer pipe
// holds far less than a 101-row report, is still within the table when the
// break comes, waiting for the printer to take a byte, by a signal or by the
// break key; the report then stops at once, at that byte (or at the end of a
// field, had the pipe not filled yet). What the command was given is not taken
// back: it is left to finish on it, and standard error says how much it got.
struct BreakWhilePrinting {
    const char* name;
    std::string keys;  // typed when not empty
    int signalNumber;  // else sent
};

void PrintTo(const BreakWhilePrinting& way, std::ostream* out) { *out << way.name; }

class BreakWhilePrintingTest : public testing::TestWithParam<BreakWhilePrinting> {};

TEST_P(BreakWhilePrintingTest, StopsTheReportAtOnce) {
    TerminalSession session;
    {
        std::ofstream reader(session.workPath("reader.pl"));
        reader << "binmode STDIN; binmode STDOUT;\n"
                  "my ($taken, $bytes) = (0, '');\n"
                  "while ($taken < 1000) {\n"
                  "  my $got = sysread(STDIN, $bytes, 1000 - $taken) or last;\n"
                  "  syswrite(STDOUT, $bytes); $taken += $got;\n"
                  "}\n"
                  "open(my $mark, '>', 'paused') or die; close($mark);\n"
                  "select(undef, undef, undef, 0.005) until -e 'go';\n"
                  "while (sysread(STDIN, $bytes, 65536)) { syswrite(STDOUT, $bytes); }\n"
                  "open($mark, '>', 'done') or die; close($mark);\n";
    }
    session.start({.environment = {{"PAYBACK_PRINTER", "|perl reader.pl >printed.prn"}}, .errorOutputApart = true});
    ASSERT_TRUE(enterValues(session, neverPaidBack));
    ASSERT_TRUE(answerQuestion(session, confirmationQuestion, ""));
    ASSERT_TRUE(answerQuestion(session, printOffer, "S"));
    ASSERT_TRUE(session.waitFor([&] { return std::filesystem::exists(session.workPath("paused")); },
                                "the printer command to have taken 1000 bytes"));
    if (!GetParam().keys.empty()) {
        session.sendKeys(GetParam().keys);
    } else {
        session.sendSignal(GetParam().signalNumber);
    }
    std::ofstream(session.workPath("go")).close();

    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd() << "\n" << session.screenDump();
    EXPECT_TRUE(terminalGivenBack(session));
    // The answer's line end has scrolled the table up by one line; nothing
    // more was written on the screen.
    Screen table = windowAfter(longTableLines(), longTableLines().size(), "");
    EXPECT_TRUE(screenIs(session, afterTheEnd(scrolledUp(withQuestion(table, printOffer, "S"), 1))))
        << session.screenDump();
    EXPECT_EQ(session.cursor(), cursorAfterTheEnd);

    // The whole report, and the places in it where a write of the table ends.
    std::string report = printed::reportHead({" 1000 ", "  0", " 100 ", " 300 ", "  0"}) + printed::tableHead();
    std::vector<std::size_t> fieldEnds;
    for (int year = 0; year <= 100; ++year) {
        const std::string row = printed::tableRow(std::to_string(year), "1000", fallingSaving(year));
        fieldEnds.push_back(report.size() + 16);       // the year cell
        fieldEnds.push_back(report.size() + 16 + 17);  // the grown-cost cell
        report += row;
        fieldEnds.push_back(report.size());  // the saving cell and the line end
    }
    report += printed::tableFoot();

    // The command goes on after the program's end.
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    while (!std::filesystem::exists(session.workPath("done")) && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(std::filesystem::exists(session.workPath("done"))) << "the printer command did not finish";
    const auto printedBytes = readFileBytes(session.workPath("printed.prn"));
    ASSERT_TRUE(printedBytes.has_value());
    EXPECT_GT(printedBytes->size(), 1000u);
    EXPECT_LT(printedBytes->size(), report.size());
    EXPECT_EQ(visible(*printedBytes), visible(report.substr(0, printedBytes->size())));
    const std::size_t stop = printedBytes->size();
    EXPECT_NE(session.errorOutput().find("payback: el informe quedó cortado por la interrupción: la orden de "
                                         "impresión |perl reader.pl >printed.prn recibió " +
                                         std::to_string(stop) + " bytes\n"),
              std::string::npos)
        << session.errorOutput();
    const bool atAField = std::find(fieldEnds.begin(), fieldEnds.end(), stop) != fieldEnds.end();
    // The pipe is one page, which takes no byte until the reader has emptied it.
    const bool atAFullPipe = stop >= 4096u;
    EXPECT_TRUE(atAField || atAFullPipe) << "the report stops inside a field, after byte " << stop
                                         << ", with room left in the printer's pipe";
}

INSTANTIATE_TEST_SUITE_P(Ways, BreakWhilePrintingTest,
                         testing::Values(BreakWhilePrinting{"SIGINT", "", SIGINT},
                                         BreakWhilePrinting{"BreakKey", "\x1c", 0}),
                         [](const testing::TestParamInfo<BreakWhilePrinting>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

}  // namespace
}  // namespace e2e
