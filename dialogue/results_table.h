#pragma once

#include "dialogue/payback_inputs.h"
#include "dialogue/table_positions.h"

class OutputDevice;
class StatementFaults;

// Writes the payback table on the device, from its current position at the
// start of a line: the head, one row per year from year 0 until the
// accumulated saving reaches the grown cost (or after year 100), the foot.
void emitResultsTable(OutputDevice& device, StatementFaults& faults, const PaybackInputs& inputs,
                      const TablePositions& positions);
