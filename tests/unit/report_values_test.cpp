// A printed report's values and table gathered for its chart from its lines.

#include "dialogue_pictures.h"
#include "report_pdf/printer_lines.h"
#include "report_pdf/report_values.h"
#include "results_tables.h"
#include "worked_example.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads the whole report in one feed, then hands its lines to the collector in printed order.
// EXPECT is used because gtest's fatal ASSERT macros need a void function; after a failed read the
// lines gathered so far are still used.
ReportValues valuesOf(const std::string& bytes) {
    PrinterLineReader reader;
    // finish runs only if feed succeeded, so the problem shown is that of the step that failed.
    EXPECT_TRUE(reader.feed(bytes) && reader.finish()) << reader.problem();
    ReportValues values;
    for (const ReadLine& line : reader.takeLines()) {
        values.add(line.text);
    }
    return values;
}

// Gives the rows as year:cost/saving, each followed by a blank, to explain a wrong row count in a
// failure message.
std::string rowsOf(const chart::Schedule& schedule) {
    std::string text;
    for (const chart::ScheduleRow& row : schedule.rows) {
        text += std::to_string(row.year) + ":" + std::to_string(row.cost) + "/" + std::to_string(row.saving) + " ";
    }
    return text;
}

TEST(ReportValues, TheWorkedExampleGivesItsTwelveRowsAndYearEleven) {
    const ReportValues values = valuesOf(e2e::workedExampleReport());
    const chart::Schedule schedule = values.schedule();
    // Must be fatal, because the loop indexes the expected rows by the schedule's size.
    ASSERT_EQ(schedule.rows.size(), e2e::workedExampleRows.size());
    for (std::size_t i = 0; i < schedule.rows.size(); ++i) {
        const e2e::RowFields& printed = e2e::workedExampleRows[i];
        EXPECT_EQ(schedule.rows[i].year, std::stoi(printed.year));
        EXPECT_EQ(schedule.rows[i].cost, std::stod(printed.cost));
        EXPECT_EQ(schedule.rows[i].saving, std::stod(printed.saving));
    }
    EXPECT_EQ(schedule.paybackYear, 11);
    // Guards the indexes 0 and 4 below. The value lines are expected with their leading and
    // trailing blanks kept.
    ASSERT_EQ(values.valueLines().size(), 5U);
    EXPECT_EQ(values.valueLines()[0], "     COSTO DE LA INSTALACION........................(U$S).. 10000 ");
    EXPECT_EQ(values.valueLines()[4], "     TASA DE INCREMENTO DEL COMBUSTIBLE.............( % )..  5");
}

// Cells too wide for their pictures: the label's value and the row's
// saving cell each start a new line; both are still read.
TEST(ReportValues, OverfullCellsThatGoOnInTheNextLineAreRead) {
    const ReportValues values = valuesOf(e2e::overfullReport());
    const chart::Schedule schedule = values.schedule();
    ASSERT_EQ(schedule.rows.size(), 1U) << rowsOf(schedule);
    EXPECT_EQ(schedule.rows[0].year, 0);
    EXPECT_EQ(schedule.rows[0].cost, 1.000137520567e21);
    EXPECT_EQ(schedule.rows[0].saving, 1.000137520567e21);
    // Saving and cost are equal in year 0, and equal counts as reached.
    EXPECT_EQ(schedule.paybackYear, 0);
    // One more than the usual five, since the wrapped value is kept as a separate entry, at index
    // 2, after the label it belongs to.
    ASSERT_EQ(values.valueLines().size(), 6U) << "the rate's value on a line of its own";
    EXPECT_EQ(values.valueLines()[2], "%1.000000053026226E+020 ");
}

// Builds a report with rows for years 0 to lastYear, so lastYear + 1 of them, each with cost 1000
// and the same saving. Without the foot the bytes stop after the last row, like a printout cut
// short.
std::string reportOfRows(int lastYear, bool withFoot, int saving) {
    std::string bytes = e2e::printed::reportHead({" 1000 ", "  0", " 300 ", " 300 ", "  0"}) + e2e::printed::tableHead();
    for (int year = 0; year <= lastYear; ++year) {
        bytes += e2e::printed::tableRow(std::to_string(year), "1000", std::to_string(saving));
    }
    return withFoot ? bytes + e2e::printed::tableFoot() : bytes;
}

// A table with its foot that ends before year 100 counts as paid back in its last row, even here
// where that row says 0 against 1000: the schedule stops early only once the saving catches up. At
// year 100 the figures decide, so 1000 against 1000 gives 100 and 0 gives none. Without the foot
// there is no payback year.
TEST(ReportValues, ThePaybackYearIsTheLastRowOfAWholeTableThatReachedTheCost) {
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t rows;
        std::optional<int> paybackYear;
    };
    for (const Case& c : {Case{"ToYearAHundredShort", reportOfRows(100, true, 0), 101, std::nullopt},
                          Case{"ReachedInYearAHundred", reportOfRows(100, true, 1000), 101, 100},
                          Case{"CutShortWithoutItsFoot", reportOfRows(37, false, 0), 38, std::nullopt},
                          Case{"EndedBeforeYearAHundred", reportOfRows(37, true, 0), 38, 37}}) {
        // The schedule is kept by value, as the temporary it is taken from is gone after this
        // statement.
        const chart::Schedule schedule = valuesOf(c.bytes).schedule();
        EXPECT_EQ(schedule.rows.size(), c.rows) << c.name;
        EXPECT_EQ(schedule.paybackYear, c.paybackYear) << c.name;
    }
}

}  // namespace
