#pragma once

#include "console/working.h"

#include <cstdio>
#include <ostream>

// Shows a working value in test messages: the double nearest to it and what
// is left over, both in hexadecimal, so that a last-bit difference shows.
inline std::ostream& operator<<(std::ostream& out, const Working& value) {
    const double nearest = static_cast<double>(value);
    char text[80];
    if (!value.isFinite() || !Working(nearest).isFinite()) {
        std::snprintf(text, sizeof text, "%a", nearest);
    } else {
        std::snprintf(text, sizeof text, "%a + %a", nearest, static_cast<double>(value - Working(nearest)));
    }
    return out << text;
}
