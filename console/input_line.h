#pragma once

#include "console/text.h"

#include <cstddef>

// The characters typed for one prompted input (20h to 7Eh, at most 255) and
// the place from which the next item is read.
struct InputLine {
    static constexpr std::size_t capacity = 255;

    Text characters;
    std::size_t readPosition = 0;

    std::size_t remaining() const { return characters.size() - readPosition; }
    bool atEnd() const { return readPosition >= characters.size(); }
    char peek() const { return characters[readPosition]; }
};
