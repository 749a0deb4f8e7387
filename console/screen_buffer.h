#pragma once

#include <array>
#include <cstdint>

// One cell of the 25x80 text screen: a code page 437 character byte and a PC
// attribute byte (bits 0-3 foreground, 4-6 background, 7 blink).
struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

struct ScreenPosition {
    int line = 1;    // 1 to 25
    int column = 1;  // 1 to 80
    friend bool operator==(const ScreenPosition&, const ScreenPosition&) = default;
};

class ScreenBuffer {
public:
    static constexpr int lines = 25;
    static constexpr int columns = 80;

    ScreenBuffer() = default;

    Cell& at(int line, int column) { return cells_[index(line, column)]; }
    const Cell& at(int line, int column) const { return cells_[index(line, column)]; }

    void fill(Cell cell) { cells_.fill(cell); }
    void fillLine(int line, Cell cell);
    // Copies lines first+1..last onto first..last-1 and fills line last.
    void scrollUp(int first, int last, Cell fillCell);

    friend bool operator==(const ScreenBuffer&, const ScreenBuffer&) = default;

private:
    static int index(int line, int column) { return (line - 1) * columns + (column - 1); }
    std::array<Cell, lines * columns> cells_{};
};
