#pragma once

#include "console/screen_buffer.h"

#include <optional>

// Where the console's cells are shown. The console keeps the cells; a display
// only draws them, at the moments the console chooses (a wait for a key, the end).
class Display {
public:
    virtual ~Display() = default;

    // The place of the cursor when the program started, where it can be told.
    virtual std::optional<ScreenPosition> startPosition() { return std::nullopt; }
    // Show the cells, and the cursor at `cursor` when `cursorVisible`.
    virtual void show(const ScreenBuffer& cells, ScreenPosition cursor, bool cursorVisible) = 0;
    // The colour of the screen border; a terminal has none to paint.
    virtual void setBorder(int colour) { (void)colour; }
    // The last picture: the cells as they stand, the cursor visible at `cursor`,
    // and the display given back as it was found.
    virtual void finish(const ScreenBuffer& cells, ScreenPosition cursor) = 0;
};
