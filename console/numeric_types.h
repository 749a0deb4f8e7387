#pragma once

#include <cstdint>
#include <limits>

// Every number the program stores is a single; every expression is worked in
// a 64-bit-significand type and only rounded to a single when it is stored.
using Single = float;
using Working = long double;

static_assert(std::numeric_limits<Single>::is_iec559 && std::numeric_limits<Single>::digits == 24,
              "Single must be IEEE 754 binary32");
static_assert(std::numeric_limits<Working>::digits == 64,
              "Working must have a 64-bit significand (x87 double-extended); "
              "this platform's long double does not, and the results would differ");
static_assert(std::numeric_limits<Working>::max_exponent == 16384,
              "Working must have the 15-bit exponent of double-extended");

// The number that names a statement in the run-time error report.
using ProgramPosition = int;
