#pragma once

// What the fuzz targets share: a failed invariant stops the run, and the
// typed line a byte string can give.

#include "console/input_line.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

inline void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Only printable bytes, at most a full line, can ever stand in a typed line.
inline InputLine typedLineFrom(const std::uint8_t* data, std::size_t size) {
    InputLine line;
    for (std::size_t index = 0; index < size && line.characters.size() < InputLine::capacity; ++index) {
        if (data[index] >= 0x20 && data[index] <= 0x7E) {
            line.characters.push_back(static_cast<char>(data[index]));
        }
    }
    return line;
}
