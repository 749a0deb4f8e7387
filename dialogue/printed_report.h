#pragma once

#include "dialogue/payback_inputs.h"

class Printer;
class StatementFaults;

// The printed report on the printer: the header box, the five values under
// their labels, and the results table worked out afresh; then the report's
// end, where the printer target is closed.
void printReport(Printer& printer, StatementFaults& faults, const PaybackInputs& inputs);
