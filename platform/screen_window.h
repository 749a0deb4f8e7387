#pragma once

// A display in a window that the user can make smaller than the picture
// (a terminal's, a console's): while it is too small, a one-line notice
// stands in for the picture.
class ScreenWindow {
public:
    // Whether the window is big enough for the picture now.
    virtual bool fitsPicture() const = 0;
    // Shows the notice if the window is too small for the picture.
    virtual void showNotice() = 0;
    // Looks at the window's size again and, when it changed, draws anew the
    // last picture, or the notice while the window is too small for it.
    virtual void followResize() = 0;

protected:
    ~ScreenWindow() = default;
};
