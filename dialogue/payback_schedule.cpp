/*
 * Sets the installation cost, grown at the capital rate, against the running sum of the yearly
 * fuel savings. Each pass stores a value, checks it and only then hands the row on. With a cost of
 * 1000, a rate of 0.1 and a level saving of 500 a year, the rows read 1000 and 500, 1100 and 1000,
 * 1210 and 1500, and the schedule ends paid back in year 2.
 */
#include "dialogue/payback_schedule.h"

#include "console/arithmetic.h"
#include "console/statement_faults.h"

namespace {

constexpr Single lastYear = 100;
constexpr Single yearStep = 1;

}  // namespace

ScheduleEnd workOutSchedule(StatementFaults& faults, const PaybackInputs& inputs,
                            const TablePositions& positions, ScheduleRows& rows) {
    ScheduleEnd end;
    // The row being worked on is the one returned, so a receiver that wants to keep a row must
    // copy it before the next pass changes it.
    PaybackRow& row = end.lastRow;
    Single yearlySaving = 0;

    faults.storeSingle(row.accumulatedSaving, 0);
    faults.checkStatement(positions.savingReset);

    faults.storeSingle(row.year, 0);
    faults.checkStatement(positions.yearReset);
    for (;;) {
        // Year 100 still gets its row: only the step to 101 makes this true, which allows 101 rows
        // at most.
        const bool pastLastYear = lastYear < row.year;
        faults.checkStatement(positions.loopTest);
        if (pastLastYear) {
            // The year went one past the last row's.
            row.year = lastYear;
            break;
        }

        const Working capitalBase = Working{1} + Working{inputs.capitalRate};
        faults.storeSingle(row.grownCost,
                           Working{inputs.installationCost} * raiseToPower(capitalBase, row.year));
        faults.checkStatement(positions.grownCost);
        // The row's saving is still the sum up to the year before at this point.
        rows.grownCostStored(row);

        const Working fuelBase = Working{1} + Working{inputs.fuelGrowthRate};
        const Working fuelDifference =
            Working{inputs.fuelCostWithoutMeasures} - Working{inputs.fuelCostWithMeasures};
        faults.storeSingle(yearlySaving, fuelDifference * raiseToPower(fuelBase, row.year));
        faults.checkStatement(positions.yearlySaving);

        faults.storeSingle(row.accumulatedSaving, Working{row.accumulatedSaving} + Working{yearlySaving});
        faults.checkStatement(positions.accumulatedSaving);
        rows.rowStored(row);

        // Equal counts as reached: the saving falls short only when strictly smaller.
        const bool paidBack = !(row.accumulatedSaving < row.grownCost);
        faults.checkStatement(positions.paybackTest);
        if (paidBack) {
            end.paidBack = true;
            break;
        }

        faults.storeSingle(row.year, Working{row.year} + Working{yearStep});
        faults.checkStatement(positions.yearStep);
    }
    return end;
}
