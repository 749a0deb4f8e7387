#pragma once

#include "console/numeric_types.h"

#include <array>

// The program positions of the statements of the results table. The screen
// and the printer table are separate statements with their own positions;
// a fault can only be reported at the stores and, on the printer, at the writes.
struct TablePositions {
    ProgramPosition savingReset;
    std::array<ProgramPosition, 4> headText;
    std::array<ProgramPosition, 4> headLineEnd;
    ProgramPosition yearReset;
    ProgramPosition loopTest;
    ProgramPosition grownCost;
    ProgramPosition yearField;
    ProgramPosition grownCostField;
    ProgramPosition yearlySaving;
    ProgramPosition accumulatedSaving;
    ProgramPosition savingField;
    ProgramPosition rowLineEnd;
    ProgramPosition paybackTest;
    ProgramPosition yearStep;
    ProgramPosition footText;
    ProgramPosition footLineEnd;
};

// Statements that cannot fault (the resets, the tests, the year step, the
// screen writes) are numbered in the same order between the ones that can.
inline constexpr TablePositions screenTablePositions{
    .savingReset = 390,
    .headText = {392, 399, 406, 413},
    .headLineEnd = {392, 399, 406, 413},
    .yearReset = 414,
    .loopTest = 415,
    .grownCost = 416,
    .yearField = 432,
    .grownCostField = 450,
    .yearlySaving = 490,
    .accumulatedSaving = 507,
    .savingField = 523,
    .rowLineEnd = 525,
    .paybackTest = 540,
    .yearStep = 560,
    .footText = 596,
    .footLineEnd = 598,
};

inline constexpr TablePositions printerTablePositions{
    .savingReset = 960,
    .headText = {962, 971, 980, 989},
    .headLineEnd = {964, 973, 982, 991},
    .yearReset = 1000,
    .loopTest = 1040,
    .grownCost = 1062,
    .yearField = 1078,
    .grownCostField = 1096,
    .yearlySaving = 1136,
    .accumulatedSaving = 1153,
    .savingField = 1169,
    .rowLineEnd = 1171,
    .paybackTest = 1190,
    .yearStep = 1230,
    .footText = 1268,
    .footLineEnd = 1270,
};
