#pragma once

#include "console/numeric_types.h"
#include "console/text.h"

// The default text of a number: sign or blank, 16 significant digits in plain
// or exponent notation with trailing zeros after the point removed, a blank.
// The value is finite and exactly representable as a double.
Text formatNumber(Working value);

// The picture with its run of '#' replaced by the value rounded to a whole
// number and right-aligned, or, when it does not fit, by '%' and the default text.
Text formatField(TextView picture, Working value);
