#pragma once

#include "console/numeric_types.h"

#include <optional>
#include <string>
#include <string_view>

// A value field read as the dialogue reads the same digits typed at its
// prompt, or what keeps it from being read so, in Spanish.
struct ValueReading {
    std::optional<Working> value;
    std::string problem;
};

// The field must be one whole number in the file's form: an optional sign,
// digits with at most one decimal mark, an optional exponent (E or D, either
// case, an optional sign, digits). A number whose digits the dialogue would
// take for 0 (more than 18 of them, an exponent out of its range) is refused
// too, as is a field longer than the dialogue's line.
ValueReading readValueField(std::string_view field, char decimalMark);
