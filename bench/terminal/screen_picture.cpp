/*
 * Builds ScreenPicture values, either blank or copied cell by cell from a live session, with lines
 * and columns counted from 1.
 */
#include "screen_picture.h"

namespace bench {

ScreenPicture blankPicture(int rows, int cols) {
    ScreenPicture picture;
    picture.rows = rows;
    picture.cols = cols;
    // The new cells take PictureCell's defaults, a space in default colours, so no fill loop is
    // needed.
    picture.cells.resize(static_cast<std::size_t>(rows * cols));
    picture.cursor = e2e::CursorState{.line = 1, .col = 1, .visible = true};
    return picture;
}

ScreenPicture pictureOf(const e2e::TerminalSession& session) {
    ScreenPicture picture = blankPicture(session.rows(), session.cols());
    for (int line = 1; line <= picture.rows; ++line) {
        for (int col = 1; col <= picture.cols; ++col) {
            picture.at(line, col) = PictureCell{.glyph = session.cellChar(line, col),
                                                .colors = session.cellColors(line, col)};
        }
    }
    picture.cursor = session.cursor();
    return picture;
}

}  // namespace bench
