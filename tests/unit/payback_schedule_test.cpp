#include "dialogue/payback_schedule.h"
#include "console/statement_faults.h"
#include "fakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each step the schedule hands on, in order.
class StepLog final : public ScheduleRows {
public:
    void grownCostStored(const PaybackRow& row) override {
        steps.push_back("cost " + std::to_string(static_cast<int>(row.year)));
    }
    void rowStored(const PaybackRow& row) override {
        steps.push_back("row " + std::to_string(static_cast<int>(row.year)));
        last = row;
    }
    std::vector<std::string> steps;
    PaybackRow last;
};

PaybackInputs inputs(Single cost, Single capitalRate, Single without, Single with, Single growth) {
    return PaybackInputs{cost, capitalRate, without, with, growth};
}

struct EndCase {
    const char* name;
    PaybackInputs values;
    Single year;
    bool paidBack;
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class ScheduleEnds : public testing::TestWithParam<EndCase> {};

// The end is the last row handed on, and says whether the saving reached the cost there.
TEST_P(ScheduleEnds, AtTheLastRowHandedOn) {
    const EndCase& c = GetParam();
    ThrowingControl control;
    StatementFaults faults(control);
    StepLog log;
    const ScheduleEnd end = workOutSchedule(faults, c.values, screenTablePositions, log);
    EXPECT_EQ(end.lastRow.year, c.year);
    EXPECT_EQ(end.paidBack, c.paidBack);
    EXPECT_EQ(end.lastRow.grownCost, log.last.grownCost);
    EXPECT_EQ(end.lastRow.accumulatedSaving, log.last.accumulatedSaving);
    ASSERT_EQ(log.steps.size(), 2 * (static_cast<std::size_t>(c.year) + 1));
    EXPECT_EQ(log.steps.back(), "row " + std::to_string(static_cast<int>(c.year)));
    EXPECT_EQ(end.paidBack, !(end.lastRow.accumulatedSaving < end.lastRow.grownCost));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ScheduleEnds,
    testing::Values(EndCase{"WorkedExample", inputs(10000, 0.08f, 3000, 1500, 0.05f), 11, true},
                    EndCase{"EqualCountsAsReached", inputs(1000, 0, 300, 100, 0), 4, true},
                    EndCase{"NothingToPayBack", inputs(0, 0.08f, 3000, 1500, 0.05f), 0, true},
                    EndCase{"NeverCatchesUp", inputs(10000, 0.08f, 1500, 3000, 0.05f), 100, false}),
    [](const testing::TestParamInfo<EndCase>& p) { return std::string(p.param.name); });

TEST(ScheduleEnds, WorkedExampleHoldsTheStoredValuesOfYear11) {
    ThrowingControl control;
    StatementFaults faults(control);
    StepLog log;
    const ScheduleEnd end =
        workOutSchedule(faults, inputs(10000, 0.08f, 3000, 1500, 0.05f), screenTablePositions, log);
    EXPECT_EQ(end.lastRow.grownCost, 23316.388671875f);
    EXPECT_EQ(end.lastRow.accumulatedSaving, 23875.689453125f);
}

// A saving beyond the single range stops the schedule after the row's year
// and grown cost were handed on, at the yearly saving's position: the table
// has written the first two cells of the row by then.
TEST(ScheduleSteps, AFaultInTheSavingComesAfterTheGrownCost) {
    ThrowingControl control;
    StatementFaults faults(control);
    StepLog log;
    try {
        workOutSchedule(faults, inputs(1000, 0, 3e38f, -3e38f, 0), screenTablePositions, log);
        FAIL() << "no fault";
    } catch (const RuntimeErrorRaised& raised) {
        EXPECT_EQ(raised.errorNumber, 6);
        EXPECT_EQ(raised.position, screenTablePositions.yearlySaving);
    }
    EXPECT_EQ(log.steps, std::vector<std::string>{"cost 0"});
}

}  // namespace
