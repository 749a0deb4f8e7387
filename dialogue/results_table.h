#pragma once

#include "dialogue/payback_inputs.h"
#include "dialogue/table_positions.h"

class OutputDevice;
class ShownTables;
class StatementFaults;

// Writes the payback table on the device, from its current position at the
// start of a line: the head, one row per year from year 0 until the
// accumulated saving reaches the grown cost (or after year 100), the foot.
// `shown`, if any, is told of the table as it is written.
void emitResultsTable(OutputDevice& device, StatementFaults& faults, const PaybackInputs& inputs,
                      const TablePositions& positions, ShownTables* shown = nullptr);
