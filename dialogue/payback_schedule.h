#pragma once

#include "dialogue/payback_inputs.h"
#include "dialogue/table_positions.h"

class StatementFaults;

// Where the rows of the schedule go as they are worked out. A row is handed
// on in two steps, as the table writes it: once its year and grown cost are
// stored, and again once its accumulated saving is, so that a fault in the
// saving comes after the first half of the row has been written.
class ScheduleRows {
public:
    virtual ~ScheduleRows() = default;
    virtual void grownCostStored(const PaybackRow& row) = 0;
    virtual void rowStored(const PaybackRow& row) = 0;
};

// How the schedule ended: its last row, and whether the saving had reached
// the grown cost there (otherwise the last row is that of year 100).
struct ScheduleEnd {
    PaybackRow lastRow;
    bool paidBack = false;
};

// Works out the payback schedule year by year from year 0, until the
// accumulated saving reaches the grown cost or after year 100. Every value
// is stored as a single and every statement checked at its position.
ScheduleEnd workOutSchedule(StatementFaults& faults, const PaybackInputs& inputs,
                            const TablePositions& positions, ScheduleRows& rows);
