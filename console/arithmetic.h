#pragma once

#include "console/numeric_types.h"

// base raised to exponent at the working precision: exactly 1 for exponent 0,
// square-and-multiply for whole exponents below 65536.
Working raiseToPower(Working base, Working exponent);
