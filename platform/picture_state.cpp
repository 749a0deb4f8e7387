/*
 * Keeps its own copy of the latest picture beside the window's size, so either can change without
 * the other.
 */
#include "platform/picture_state.h"

#include "platform/size_notice.h"

bool pictureFits(int columns, int lines) {
    // Both dimensions must suffice: 132x24 is too short.
    return columns >= ScreenBuffer::columns && lines >= ScreenBuffer::lines;
}

void PictureState::take(const ScreenBuffer& cells, ScreenPosition cursor, bool cursorVisible) {
    cells_ = cells;
    cursor_ = cursor;
    cursorVisible_ = cursorVisible;
    havePicture_ = true;
}

void PictureState::takeLast(const ScreenBuffer& cells, ScreenPosition cursor) {
    take(cells, cursor, true);
    finished_ = true;
}

bool PictureState::resize(int columns, int lines) {
    // Compared before the fields are overwritten; they start at 0x0, so a first real size counts
    // as changed.
    const bool changed = columns != columns_ || lines != lines_;
    columns_ = columns;
    lines_ = lines;
    return changed;
}

std::string PictureState::notice() const { return sizeNotice(columns_, lines_, breakKey_); }
