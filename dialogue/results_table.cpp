/*
 * Writes the table's head, rows and foot on whichever device it is given, screen or printer, the
 * positions passed in telling the two apart. The rows come through TableRowWriter, which
 * workOutSchedule calls back twice for each year. A fault thrown in the schedule therefore leaves
 * the table without its foot, and tableEnded is not called.
 */
#include "dialogue/results_table.h"

#include "console/output_device.h"
#include "dialogue/payback_schedule.h"
#include "dialogue/shown_tables.h"
#include "dialogue/table_texts.h"

namespace {

// Each row's three cells as the schedule hands them on.
class TableRowWriter final : public ScheduleRows {
public:
    TableRowWriter(OutputDevice& device, const TablePositions& positions, ShownTables* shown)
        : device_(device), positions_(positions), shown_(shown) {}

    // Leaves the line open: rowStored must follow to add the last cell and end it.
    void grownCostStored(const PaybackRow& row) override {
        device_.writeField(table_texts::yearPicture, row.year, positions_.yearField);
        device_.writeField(table_texts::grownCostPicture, row.grownCost, positions_.grownCostField);
    }

    void rowStored(const PaybackRow& row) override {
        device_.writeField(table_texts::savingPicture, row.accumulatedSaving, positions_.savingField);
        device_.endLine(positions_.rowLineEnd);
        // Told only after the line has ended, so the listener never hears of a half-written row.
        if (shown_ != nullptr) {
            shown_->rowShown(row);
        }
    }

private:
    OutputDevice& device_;
    const TablePositions& positions_;
    ShownTables* shown_;
};

}  // namespace

void emitResultsTable(OutputDevice& device, StatementFaults& faults, const PaybackInputs& inputs,
                      const TablePositions& positions, ShownTables* shown) {
    if (shown != nullptr) {
        shown->tableStarted();
    }
    for (std::size_t i = 0; i < table_texts::head.size(); ++i) {
        device.writeText(table_texts::head[i], positions.headText[i]);
        device.endLine(positions.headLineEnd[i]);
    }
    // The writer keeps references to the device and positions, so it must not outlive this call.
    TableRowWriter writer(device, positions, shown);
    const ScheduleEnd end = workOutSchedule(faults, inputs, positions, writer);
    device.writeText(table_texts::foot, positions.footText);
    device.endLine(positions.footLineEnd);
    if (shown != nullptr) {
        shown->tableEnded(end);
    }
}
