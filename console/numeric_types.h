#pragma once

#include "console/working.h"

#include <cstdint>
#include <limits>

// Every number the program stores is a single; every expression is worked in
// a 64-bit-significand type (console/working.h) and only rounded to a single
// when it is stored.
using Single = float;

static_assert(std::numeric_limits<Single>::is_iec559 && std::numeric_limits<Single>::digits == 24,
              "Single must be IEEE 754 binary32");

// The number that names a statement in the run-time error report.
using ProgramPosition = int;
