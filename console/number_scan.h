#pragma once

#include "console/input_line.h"
#include "console/numeric_types.h"

// Reads one number (decimal, or radix after '&') at the read position and
// moves past it, the blanks after it and one comma with its blanks. A line
// without a readable number gives 0.
Working scanNumber(InputLine& line);
