#pragma once

#include "console/screen_buffer.h"

#include <optional>

// Where the console's cells are shown. The console keeps the cells; a display
// only draws them, at the moments the console chooses, and at those alone:
// - before a wait for a key, when no key is pending already (a burst of
//   typed keys is drawn once, after its last key);
// - before a wait for the printer (a printer wait draws the current picture
//   first, so that the user sees what is being printed while it waits);
// - once at the end, by finish().
// Between those moments the screen may lag the cells. A display in a window
// also draws, by itself, the last picture it was given (or a notice while
// the window is too small) when the window changes size or the program is
// continued after a stop; those are drawn during the keyboard's waits.
// Any method may throw std::bad_alloc; no other exception comes out of a
// display once it is made (a display that cannot be driven at all says so
// when it is made).
class Display {
public:
    virtual ~Display() = default;

    // The place of the cursor when the program started, where it can be told.
    // Asked once, when the console is made.
    virtual std::optional<ScreenPosition> startPosition() { return std::nullopt; }
    // Show the cells, and the cursor at `cursor` when `cursorVisible`. Does
    // not wait for keys. A screen that stops taking output (a frozen
    // terminal) is waited for only until a break is requested: what is still
    // unsent is then given up, and show returns.
    // A window too small for the picture shows a one-line notice instead,
    // and the picture when it has grown.
    virtual void show(const ScreenBuffer& cells, ScreenPosition cursor, bool cursorVisible) = 0;
    // The colour of the screen border; a terminal has none to paint. Draws
    // nothing by itself.
    virtual void setBorder(int colour) { (void)colour; }
    // The last picture: the cells as they stand, the cursor visible at `cursor`,
    // and the display given back as it was found (modes, colours, cursor).
    // Called once, after the run. A display destroyed without it gives the
    // screen back all the same. A display without a screen writes the last
    // screen as text here; how that write went is its own to tell.
    virtual void finish(const ScreenBuffer& cells, ScreenPosition cursor) = 0;
};
