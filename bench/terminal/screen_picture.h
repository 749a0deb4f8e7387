#pragma once

#include "terminal_session.h"

#include <vector>

namespace bench {

// What one cell of a terminal shows: its glyph and its colours.
struct PictureCell {
    char32_t glyph = U' ';
    e2e::CellColors colors{};

    bool operator==(const PictureCell&) const = default;
};

// Everything a terminal shows at one moment: the cells and the cursor.
struct ScreenPicture {
    int rows = 0;
    int cols = 0;
    std::vector<PictureCell> cells;  // line by line
    e2e::CursorState cursor{};

    // Lines and columns count from 1.
    const PictureCell& at(int line, int col) const {
        return cells[static_cast<std::size_t>((line - 1) * cols + (col - 1))];
    }
    PictureCell& at(int line, int col) { return cells[static_cast<std::size_t>((line - 1) * cols + (col - 1))]; }
};

// A terminal just opened: blanks in the default colours, the cursor at the
// top left corner, visible.
ScreenPicture blankPicture(int rows, int cols);

// What the session's terminal shows now.
ScreenPicture pictureOf(const e2e::TerminalSession& session);

}  // namespace bench
