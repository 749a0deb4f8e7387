#include "dialogue/results_table.h"

#include "console/arithmetic.h"
#include "console/output_device.h"
#include "console/statement_faults.h"
#include "dialogue/table_texts.h"

namespace {

constexpr Single lastYear = 100;
constexpr Single yearStep = 1;

}  // namespace

void emitResultsTable(OutputDevice& device, StatementFaults& faults, const PaybackInputs& inputs,
                      const TablePositions& positions) {
    PaybackRow row;
    Single yearlySaving = 0;

    faults.storeSingle(row.accumulatedSaving, 0);
    faults.checkStatement(positions.savingReset);

    for (std::size_t i = 0; i < table_texts::head.size(); ++i) {
        device.writeText(table_texts::head[i], positions.headText[i]);
        device.endLine(positions.headLineEnd[i]);
    }

    faults.storeSingle(row.year, 0);
    faults.checkStatement(positions.yearReset);
    for (;;) {
        const bool pastLastYear = lastYear < row.year;
        faults.checkStatement(positions.loopTest);
        if (pastLastYear) {
            break;
        }

        const Working capitalBase = Working{1} + Working{inputs.capitalRate};
        faults.storeSingle(row.grownCost,
                           Working{inputs.installationCost} * raiseToPower(capitalBase, row.year));
        faults.checkStatement(positions.grownCost);

        device.writeField(table_texts::yearPicture, row.year, positions.yearField);
        device.writeField(table_texts::grownCostPicture, row.grownCost, positions.grownCostField);

        const Working fuelBase = Working{1} + Working{inputs.fuelGrowthRate};
        const Working fuelDifference =
            Working{inputs.fuelCostWithoutMeasures} - Working{inputs.fuelCostWithMeasures};
        faults.storeSingle(yearlySaving, fuelDifference * raiseToPower(fuelBase, row.year));
        faults.checkStatement(positions.yearlySaving);

        faults.storeSingle(row.accumulatedSaving, Working{row.accumulatedSaving} + Working{yearlySaving});
        faults.checkStatement(positions.accumulatedSaving);

        device.writeField(table_texts::savingPicture, row.accumulatedSaving, positions.savingField);
        device.endLine(positions.rowLineEnd);

        // Equal counts as reached: the saving falls short only when strictly smaller.
        const bool paidBack = !(row.accumulatedSaving < row.grownCost);
        faults.checkStatement(positions.paybackTest);
        if (paidBack) {
            break;
        }

        faults.storeSingle(row.year, Working{row.year} + Working{yearStep});
        faults.checkStatement(positions.yearStep);
    }

    device.writeText(table_texts::foot, positions.footText);
    device.endLine(positions.footLineEnd);
}
