#pragma once

#include "console/numeric_types.h"
#include "dialogue/payback_inputs.h"

#include <array>

class StatementFaults;

// The five values in the order the dialogue asks them.
enum class EnteredValue {
    installationCost,
    capitalRate,
    fuelCostWithoutMeasures,
    fuelCostWithMeasures,
    fuelGrowthRate,
};

inline constexpr std::array<EnteredValue, 5> enteredValuesInOrder{
    EnteredValue::installationCost,     EnteredValue::capitalRate,    EnteredValue::fuelCostWithoutMeasures,
    EnteredValue::fuelCostWithMeasures, EnteredValue::fuelGrowthRate,
};

// Stores a value as read from its prompt: rounded once to a single and, for
// the two rates, divided by 100 and rounded again, each statement checked at
// its own position, so that a value beyond the single range stops the run
// right after its entry.
void storeEnteredValue(PaybackInputs& inputs, EnteredValue value, Working typed, StatementFaults& faults);
