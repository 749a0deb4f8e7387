#pragma once

#include "console/numeric_types.h"

// The five entered values; the two rates are held as fractions (typed / 100).
struct PaybackInputs {
    Single installationCost = 0;
    Single capitalRate = 0;
    Single fuelCostWithoutMeasures = 0;
    Single fuelCostWithMeasures = 0;
    Single fuelGrowthRate = 0;
};

// One year of the schedule, held only while its line is written.
struct PaybackRow {
    Single year = 0;
    Single grownCost = 0;
    Single accumulatedSaving = 0;
};
