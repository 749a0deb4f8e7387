/*
 * Takes one typed number into the field of PaybackInputs that its EnteredValue picks. The three
 * costs go through a single store, while the two rates go through that same store and then a
 * second one that turns the percentage into a fraction. Each store is followed at once by its own
 * check, so that a fault is tied to the position of the store that caused it.
 */
#include "dialogue/entered_values.h"

#include "console/statement_faults.h"

namespace {

namespace position {
constexpr ProgramPosition installationCost = 117;
constexpr ProgramPosition capitalRate = 134;
constexpr ProgramPosition capitalRateFraction = 151;
constexpr ProgramPosition fuelCostWithout = 168;
constexpr ProgramPosition fuelCostWith = 185;
constexpr ProgramPosition fuelGrowthRate = 202;
constexpr ProgramPosition fuelGrowthFraction = 219;
}  // namespace position

constexpr Working hundred = 100;

void storeValue(Single& field, Working typed, ProgramPosition at, StatementFaults& faults) {
    faults.storeSingle(field, typed);
    faults.checkStatement(at);
}

void storeRate(Single& rate, Working typed, ProgramPosition at, ProgramPosition fractionAt,
               StatementFaults& faults) {
    storeValue(rate, typed, at, faults);
    // The division reads the field back, so it works on the already rounded single and not on the
    // typed number: 12.5 is stored as 12.5, then as 0.125.
    faults.storeSingle(rate, Working{rate} / hundred);
    faults.checkStatement(fractionAt);
}

}  // namespace

void storeEnteredValue(PaybackInputs& inputs, EnteredValue value, Working typed, StatementFaults& faults) {
    // With no default here, a value without a case would be read and then stored nowhere.
    switch (value) {
        case EnteredValue::installationCost:
            storeValue(inputs.installationCost, typed, position::installationCost, faults);
            return;
        case EnteredValue::capitalRate:
            storeRate(inputs.capitalRate, typed, position::capitalRate, position::capitalRateFraction,
                      faults);
            return;
        case EnteredValue::fuelCostWithoutMeasures:
            storeValue(inputs.fuelCostWithoutMeasures, typed, position::fuelCostWithout, faults);
            return;
        case EnteredValue::fuelCostWithMeasures:
            storeValue(inputs.fuelCostWithMeasures, typed, position::fuelCostWith, faults);
            return;
        case EnteredValue::fuelGrowthRate:
            storeRate(inputs.fuelGrowthRate, typed, position::fuelGrowthRate, position::fuelGrowthFraction,
                      faults);
            return;
    }
}
