#pragma once

#include "console/working.h"

// 10^k for a whole k ≥ 0 at the working precision. Up to 10^18 the power is
// exact. Beyond, it is 2 raised to (k × log2 10), every step rounded once to
// the working precision: log2 10, the product, and the power of two. The
// rounded product can put it a unit or so away from the exact 10^k (10^19
// comes out as 10^19 + 1); typed numbers follow this power, not the exact one.
Working powerOfTen(int exponent);

// log2 10 rounded once to the working precision.
Working binaryLogarithmOfTen();
