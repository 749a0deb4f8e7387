#pragma once

#include "console/input_line.h"
#include "console/numeric_types.h"

// Reads one number (decimal, or radix after '&') at the read position and
// moves past it, the blanks after it and one comma with its blanks. A line
// without a readable number gives 0.
Working scanNumber(InputLine& line);

// The limits of the decimal reading, past which a number reads as 0.
namespace number_scan_limits {
// More digits than this: the digits must fit the exact integer.
inline constexpr int maxDigits = 18;
// An exponent past this, however its scale would come out.
inline constexpr int maxExponent = 324;
// A written exponent whose scale falls outside this range.
inline constexpr int maxScale = 306;
}  // namespace number_scan_limits
