#pragma once

// What a wait outside the drawing of pictures needs from a display in a
// window that can be smaller than the picture: the wait for the window to
// grow at start, and the following of a resize.
class ScreenWindow {
public:
    virtual ~ScreenWindow() = default;
    // Whether the window is big enough for the picture.
    virtual bool fitsPicture() const = 0;
    // Shows the small-window notice if the window is too small for the
    // picture.
    virtual void showNotice() = 0;
    // Follows a change of the window's size: the last picture drawn anew,
    // or the notice while the window is too small for it.
    virtual void followResize() = 0;
};
