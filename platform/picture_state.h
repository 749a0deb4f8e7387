#pragma once

#include "console/screen_buffer.h"

#include <string>
#include <string_view>

// Whether the 80x25 picture fits a window of that many columns and lines.
bool pictureFits(int columns, int lines);

// What a display keeps of its window between draws: the last picture the
// console asked for, the window's size and whether the picture fits it, and
// the notice that stands in for the picture while it does not. The display
// draws from it with its own primitives.
class PictureState {
public:
    // `breakKey`: the key the notice names for leaving.
    explicit PictureState(std::string_view breakKey) : breakKey_(breakKey) {}

    // The picture to draw, once the console asks for it.
    void take(const ScreenBuffer& cells, ScreenPosition cursor, bool cursorVisible);
    // The last picture, at the end: it stays, with the cursor shown below the
    // typing, and no notice stands for it any more (what fits of it says
    // more); the window is then no longer followed.
    void takeLast(const ScreenBuffer& cells, ScreenPosition cursor);
    bool havePicture() const { return havePicture_; }
    bool finished() const { return finished_; }
    const ScreenBuffer& cells() const { return cells_; }
    ScreenPosition cursor() const { return cursor_; }
    bool cursorVisible() const { return cursorVisible_; }

    // Follows the window's size; true when it changed.
    bool resize(int columns, int lines);
    int columns() const { return columns_; }
    int lines() const { return lines_; }
    bool fits() const { return pictureFits(columns_, lines_); }
    // Whether the notice is what the window shows in place of the picture.
    bool noticeShown() const { return !finished_ && !fits(); }
    // The notice for the window's size.
    std::string notice() const;

private:
    std::string breakKey_;
    ScreenBuffer cells_;
    ScreenPosition cursor_;
    bool cursorVisible_ = false;
    bool havePicture_ = false;
    bool finished_ = false;
    int columns_ = 0;
    int lines_ = 0;
};
