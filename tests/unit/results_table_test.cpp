#include "dialogue/results_table.h"
#include "console/output_device.h"
#include "console/statement_faults.h"
#include "dialogue/shown_tables.h"
#include "dialogue/table_texts.h"
#include "fakes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// Keeps the values handed to each field, so the schedule is seen apart from its text.
class ValueRecordingDevice final : public OutputDevice {
public:
    struct Row {
        std::vector<Working> fields;
    };

    void writeText(TextView text, ProgramPosition) override { texts.emplace_back(text); }
    void writeNumber(Working value, ProgramPosition) override { current.fields.push_back(value); }
    void writeField(TextView, Working value, ProgramPosition) override { current.fields.push_back(value); }
    void endLine(ProgramPosition) override {
        if (!current.fields.empty()) {
            rows.push_back(current);
            current = {};
        }
        ++lineEnds;
    }

    std::vector<std::string> texts;
    std::vector<Row> rows;
    Row current;
    int lineEnds = 0;
};

PaybackInputs inputs(Single cost, Single capitalRatePercent, Single without, Single with,
                     Single growthPercent) {
    return PaybackInputs{cost, static_cast<Single>(Working{capitalRatePercent} / 100), without, with,
                         static_cast<Single>(Working{growthPercent} / 100)};
}

struct Schedule {
    ValueRecordingDevice device;
    ThrowingControl control;
    StatementFaults faults{control};

    void emit(const PaybackInputs& values) {
        emitResultsTable(device, faults, values, screenTablePositions);
    }
};

TEST(ResultsTable, WorkedExampleStopsAtTheFirstYearTheSavingReachesTheCost) {
    Schedule schedule;
    schedule.emit(inputs(10000, 8, 3000, 1500, 5));

    const auto& rows = schedule.device.rows;
    ASSERT_EQ(rows.size(), 12U);
    const Working grown[] = {10000, 10800, 11664, 12597.1201171875};
    const Working saving[] = {1500, 3075, 4728.75, 6465.1875};
    for (std::size_t year = 0; year < 4; ++year) {
        SCOPED_TRACE(year);
        EXPECT_EQ(rows[year].fields.at(0), Working(year));
        EXPECT_EQ(rows[year].fields.at(1), grown[year]);
        EXPECT_EQ(rows[year].fields.at(2), saving[year]);
    }
    EXPECT_EQ(rows[11].fields.at(1), 23316.388671875);
    EXPECT_EQ(rows[11].fields.at(2), 23875.689453125);
    // Row 10 has not yet caught up.
    EXPECT_LT(rows[10].fields.at(2), rows[10].fields.at(1));

    // Head, rows, foot, each ended once.
    ASSERT_EQ(schedule.device.texts.size(), 5U);
    EXPECT_EQ(schedule.device.texts.front(), table_texts::head[0]);
    EXPECT_EQ(schedule.device.texts.back(), table_texts::foot);
    EXPECT_EQ(schedule.device.lineEnds, 4 + 12 + 1);
}

struct ScheduleCase {
    const char* name;
    PaybackInputs values;
    std::size_t rows;
    Working lastCost;
    Working lastSaving;
};

void PrintTo(const ScheduleCase& testCase, std::ostream* out) { *out << testCase.name; }

class ScheduleLength : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(ScheduleLength, EndsWhereTheSavingCatchesUpOrAfterYearHundred) {
    const ScheduleCase& c = GetParam();
    Schedule schedule;
    schedule.emit(c.values);
    const auto& rows = schedule.device.rows;
    ASSERT_EQ(rows.size(), c.rows);
    EXPECT_EQ(rows.back().fields.at(0), Working(c.rows - 1));
    EXPECT_EQ(rows.back().fields.at(1), c.lastCost);
    EXPECT_EQ(rows.back().fields.at(2), c.lastSaving);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleLength,
    ::testing::Values(
        // Equal counts as reached: 1000 = 1000 in year 4.
        ScheduleCase{"EqualIsReached", inputs(1000, 0, 300, 100, 0), 5, 1000, 1000},
        ScheduleCase{"NothingToPayBack", inputs(0, 8, 300, 100, 0), 1, 0, 200},
        // A negative saving never catches up: all of years 0 to 100.
        ScheduleCase{"NegativeSaving", inputs(1000, 0, 100, 300, 0), 101, 1000, -20200},
        // Base exactly 0: the cost is gone from year 1 on.
        ScheduleCase{"CapitalRateMinusHundred", inputs(1000, -100, 300, 100, 0), 2, 0, 400}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ResultsTable, EveryYearOfTheFirstCaseGrowsTheSavingByTheDifference) {
    Schedule schedule;
    schedule.emit(inputs(1000, 0, 300, 100, 0));
    for (std::size_t year = 0; year < schedule.device.rows.size(); ++year) {
        SCOPED_TRACE(year);
        EXPECT_EQ(schedule.device.rows[year].fields.at(1), 1000);
        EXPECT_EQ(schedule.device.rows[year].fields.at(2), Working(200 * (year + 1)));
    }
}

TEST(ResultsTable, NegativeBaseChangesTheCostsSignEachYear) {
    Schedule schedule;
    schedule.emit(inputs(1000, -150, 100, 1100, 0));
    const auto& rows = schedule.device.rows;
    ASSERT_GE(rows.size(), 3U);
    EXPECT_EQ(rows[0].fields.at(1), 1000);
    EXPECT_EQ(rows[1].fields.at(1), -500);
    EXPECT_EQ(rows[2].fields.at(1), 250);
}

struct OverflowCase {
    const char* name;
    PaybackInputs values;
    const TablePositions* positions;
    ProgramPosition reportedAt;
    std::size_t fieldsOfLastRow;  // written before the fault
};

void PrintTo(const OverflowCase& testCase, std::ostream* out) { *out << testCase.name; }

class ScheduleOverflow : public ::testing::TestWithParam<OverflowCase> {};

TEST_P(ScheduleOverflow, StopsAtTheStoreThatOverflows) {
    const OverflowCase& c = GetParam();
    Schedule schedule;
    try {
        emitResultsTable(schedule.device, schedule.faults, c.values, *c.positions);
        FAIL() << "no overflow reported";
    } catch (const RuntimeErrorRaised& raised) {
        EXPECT_EQ(raised.errorNumber, 6);
        EXPECT_EQ(raised.position, c.reportedAt);
    }
    EXPECT_EQ(schedule.device.current.fields.size(), c.fieldsOfLastRow);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleOverflow,
    ::testing::Values(
        // Year 0 is written; year 1's cost 4.5e38 overflows before any field of its row.
        OverflowCase{"GrownCostOnScreen", inputs(3e38f, 50, 300, 100, 0), &screenTablePositions, 416, 0},
        OverflowCase{"GrownCostOnPrinter", inputs(3e38f, 50, 300, 100, 0), &printerTablePositions, 1062,
                     0},
        // The difference 4e38 overflows at the first yearly saving, after two fields.
        OverflowCase{"YearlySavingOnScreen", inputs(1000, 0, 3e38f, -1e38f, 0), &screenTablePositions, 490,
                     2},
        OverflowCase{"YearlySavingOnPrinter", inputs(1000, 0, 3e38f, -1e38f, 0), &printerTablePositions,
                     1136, 2},
        // Two savings of 3e38 overflow the sum of the second year.
        OverflowCase{"AccumulatedSavingOnScreen", inputs(3.4e38f, 0, 3e38f, 0, 0), &screenTablePositions,
                     507, 2}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// What a watcher of the shown tables was told, with how many rows the
// device had when it was told.
class ToldTables final : public ShownTables {
public:
    explicit ToldTables(const ValueRecordingDevice& device) : device_(device) {}
    void tableStarted() override { events.push_back("start at " + std::to_string(device_.lineEnds)); }
    void rowShown(const PaybackRow& row) override {
        rows.push_back(row);
        rowsWrittenWhenTold.push_back(device_.rows.size());
    }
    void tableEnded(const ScheduleEnd& end) override {
        events.push_back("end at " + std::to_string(device_.lineEnds) +
                         (end.paidBack ? ", paid back in " : ", not in ") +
                         std::to_string(static_cast<int>(end.lastRow.year)));
    }

    std::vector<std::string> events;
    std::vector<PaybackRow> rows;
    std::vector<std::size_t> rowsWrittenWhenTold;

private:
    const ValueRecordingDevice& device_;
};

// The watcher is told of the table as the screen shows it: before its head,
// each row once its line is written, with the very values of its fields,
// and the end after the foot.
TEST(ShownTables, AreToldEachRowOnceShownAndTheEndAfterTheFoot) {
    struct Case {
        PaybackInputs values;
        std::size_t rows;
        std::string end;
    };
    for (const Case& c : {Case{inputs(10000, 8, 3000, 1500, 5), 12, "end at 17, paid back in 11"},
                          Case{inputs(1000, 0, 100, 300, 0), 101, "end at 106, not in 100"}}) {
        Schedule schedule;
        ToldTables told(schedule.device);
        emitResultsTable(schedule.device, schedule.faults, c.values, screenTablePositions, &told);
        EXPECT_EQ(told.events, (std::vector<std::string>{"start at 0", c.end}));
        ASSERT_EQ(told.rows.size(), c.rows);
        ASSERT_EQ(schedule.device.rows.size(), c.rows);
        for (std::size_t i = 0; i < c.rows; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(told.rowsWrittenWhenTold[i], i + 1);
            const std::vector<Working>& fields = schedule.device.rows[i].fields;
            EXPECT_EQ(fields, (std::vector<Working>{told.rows[i].year, told.rows[i].grownCost,
                                                    told.rows[i].accumulatedSaving}));
        }
    }
}

// A table stopped by a run-time error is never told to have ended, and
// the row it stopped in is never told.
TEST(ShownTables, AStoppedTableHasNoEnd) {
    Schedule schedule;
    ToldTables told(schedule.device);
    EXPECT_THROW(emitResultsTable(schedule.device, schedule.faults, inputs(3e38f, 50, 300, 100, 0),
                                  screenTablePositions, &told),
                 RuntimeErrorRaised);
    EXPECT_EQ(told.events, std::vector<std::string>{"start at 0"});
    EXPECT_EQ(told.rows.size(), 1u);
}

}  // namespace
