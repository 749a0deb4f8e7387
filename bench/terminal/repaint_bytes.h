#pragma once

#include "screen_picture.h"

#include <string>

namespace bench {

// What a renderer knows of the terminal between two pictures: the colours
// it wrote last and where the terminal's cursor stands.
struct RendererState {
    e2e::CellColors colors{};  // a fresh terminal's default colours
    int line = 1;
    int col = 1;
    // The last column was just written: the next glyph lands at column 1 of
    // the next line without a cursor move (the terminal's automatic margin).
    bool pendingWrap = false;
    bool cursorVisible = true;
};

// The bytes of one repaint, by what they do.
struct RepaintBytes {
    std::string text;       // what the terminal receives
    std::size_t glyphs = 0;  // UTF-8 of the cells
    std::size_t moves = 0;   // cursor addressing before cells
    std::size_t colors = 0;  // SGR
    std::size_t erases = 0;  // erase to the line's end
    std::size_t cursor = 0;  // the cursor put back at the program's place, shown or hidden

    RepaintBytes& operator+=(const RepaintBytes& more);
};

// The shortest SGR sequence from one set of colours to another: only the
// parts that change, or a reset followed by the new set when that is shorter.
// Empty when nothing changes.
std::string colorChange(const e2e::CellColors& from, const e2e::CellColors& to);

// "ESC [ line ; col H".
std::string cursorAddress(int line, int col);

// A naive renderer: cursor home, then all cells in order, an SGR wherever
// the colours differ from the previous cell; then the cursor.
RepaintBytes fullRepaint(const ScreenPicture& picture, RendererState& state);

enum class BlankTails {
    written,  // every changed cell is written, blanks too
    erased,   // a line that is blank from a changed cell to its end in one
              // colour is erased from there ("ESC [ K") when that is shorter
};

// The least a cell renderer must send to turn one picture into the next:
// only the changed cells, a cursor address only where a run of changed cells
// does not go on from the last written cell, an SGR only where the colours
// differ from the last ones written; then the cursor.
RepaintBytes changedCellsRepaint(const ScreenPicture& before, const ScreenPicture& after, RendererState& state,
                                 BlankTails tails = BlankTails::written);

}  // namespace bench
