/*
 * Fills and shifts whole lines of the row-by-row cell array.
 */
#include "console/screen_buffer.h"

#include <algorithm>

void ScreenBuffer::fillLine(int line, Cell cell) {
    auto begin = cells_.begin() + index(line, 1);
    std::fill(begin, begin + columns, cell);
}

void ScreenBuffer::scrollUp(int first, int last, Cell fillCell) {
    auto destination = cells_.begin() + index(first, 1);
    auto source = cells_.begin() + index(first + 1, 1);
    auto end = cells_.begin() + index(last, 1) + columns;
    // Copying forward suits the overlap; with first equal to last, nothing is copied.
    std::copy(source, end, destination);
    fillLine(last, fillCell);
}
