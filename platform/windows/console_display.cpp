/*
 * Draws the picture into the console window with block writes and restores on leaving what it
 * saved on entering. The constructor saves the window's cells, the cursor, the colours and the
 * output mode; show and followResize then read the window again, and refresh chooses between
 * picture and notice by what state_ says. All drawing is placed from window_, in buffer
 * coordinates counted from 0, while ScreenPosition counts from 1. Once state_ reports that it is
 * finished, show, followResize, finish and the destructor do nothing more.
 */
#include "platform/windows/console_display.h"

#include "platform/size_notice.h"
#include "platform/windows/wide_text.h"

#include "console/cp437.h"
#include "platform/windows/console_attribute.h"

#include <algorithm>
#include <array>

namespace {

constexpr SHORT pictureColumns = ScreenBuffer::columns;
constexpr SHORT pictureLines = ScreenBuffer::lines;

SHORT shortOf(int value) { return static_cast<SHORT>(value); }

// The edges of a SMALL_RECT are inclusive, hence the + 1: Left 0 and Right 79 make 80 columns.
WindowSize sizeOf(const SMALL_RECT& window) {
    return WindowSize{window.Right - window.Left + 1, window.Bottom - window.Top + 1};
}

}  // namespace

bool fitsPicture(WindowSize size) { return pictureFits(size.columns, size.lines); }

std::wstring sizeNotice(WindowSize size) { return wideFromUtf8(sizeNotice(size.columns, size.lines, consoleBreakKey)); }

// Only a failure to read the screen buffer's information throws. The later reads each have a
// fallback: a plain cursor of size 25, no output mode to restore, or no cells to put back.
ConsoleDisplay::ConsoleDisplay(HANDLE output) : output_(output) {
    if (!GetConsoleScreenBufferInfo(output_, &found_)) {
        throw DisplayUnavailable("la consola no deja leer su pantalla");
    }
    if (!GetConsoleCursorInfo(output_, &foundCursor_)) {
        foundCursor_ = CONSOLE_CURSOR_INFO{25, TRUE};
    }
    haveFoundMode_ = GetConsoleMode(output_, &foundMode_) != 0;
    window_ = found_.srWindow;
    bufferSize_ = found_.dwSize;
    const WindowSize found = sizeOf(window_);
    state_.resize(found.columns, found.lines);

    const COORD cursor = found_.dwCursorPosition;
    startPosition_ = ScreenPosition{
        std::clamp(cursor.Y - window_.Top + 1, 1, static_cast<int>(ScreenBuffer::lines)),
        std::clamp(cursor.X - window_.Left + 1, 1, static_cast<int>(ScreenBuffer::columns))};

    foundRegion_ = window_;
    foundCells_.resize(static_cast<std::size_t>(std::max(0, found.columns)) *
                       static_cast<std::size_t>(std::max(0, found.lines)));
    if (!foundCells_.empty()) {
        // A copy, because the call overwrites the rectangle with the part it really read, and
        // foundRegion_ must still match foundCells_ when they are written back.
        SMALL_RECT region = foundRegion_;
        if (!ReadConsoleOutputW(output_, foundCells_.data(), COORD{shortOf(found.columns), shortOf(found.lines)},
                                COORD{0, 0}, &region)) {
            // Empty cells tell putBackFoundWindow that there is nothing to restore.
            foundCells_.clear();
        }
    }
    // The cursor shows only while a line is typed.
    setCursorVisible(false);
}

ConsoleDisplay::~ConsoleDisplay() {
    if (state_.finished()) {
        return;
    }
    // A picture was drawn but finish never ran, for example because an exception unwound the
    // program: the picture stays and only the console's settings go back.
    if (pictureDrawn_) {
        giveBack();
        return;
    }
    // Ended before the first picture (a user who gave up on a small window):
    // the window as it was.
    putBackFoundWindow();
    SetConsoleTextAttribute(output_, found_.wAttributes);
    if (haveFoundMode_) {
        SetConsoleMode(output_, foundMode_);
    }
    SetConsoleCursorInfo(output_, &foundCursor_);
    SetConsoleCursorPosition(output_, found_.dwCursorPosition);
}

void ConsoleDisplay::putBackFoundWindow() {
    if (foundCells_.empty()) {
        return;
    }
    const WindowSize foundSize = sizeOf(foundRegion_);
    SMALL_RECT region = foundRegion_;
    WriteConsoleOutputW(output_, foundCells_.data(), COORD{shortOf(foundSize.columns), shortOf(foundSize.lines)},
                        COORD{0, 0}, &region);
}

bool ConsoleDisplay::readWindow() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output_, &info)) {
        return false;
    }
    bufferSize_ = info.dwSize;
    // The picture stays where it was drawn while the user only scrolls the
    // window over the buffer; a window of another size takes it to its new
    // top-left corner.
    if (!(sizeOf(info.srWindow) == size()) || window_.Bottom >= bufferSize_.Y || window_.Right >= bufferSize_.X) {
        // A buffer that has shrunk leads here too, even with the window's size unchanged: a Bottom
        // of 124 lies outside a buffer of 100 lines, whose last row is 99.
        window_ = info.srWindow;
        const WindowSize now = sizeOf(window_);
        state_.resize(now.columns, now.lines);
    }
    return true;
}

void ConsoleDisplay::show(const ScreenBuffer& cells, ScreenPosition cursor, bool cursorVisible) {
    if (state_.finished()) {
        return;
    }
    state_.take(cells, cursor, cursorVisible);
    // The result is not needed, since refresh draws in either case; a changed size has already
    // marked the window stale for paint.
    noteWindowSize();
    refresh();
}

void ConsoleDisplay::followResize() {
    if (!state_.finished() && noteWindowSize()) {
        refresh();
    }
}

bool ConsoleDisplay::noteWindowSize() {
    // Taken before readWindow, which changes the size kept in state_.
    const WindowSize before = size();
    if (!readWindow() || size() == before) {
        return false;
    }
    // The console may have moved or reflowed what it showed: all of it anew.
    windowStale_ = true;
    return true;
}

void ConsoleDisplay::refresh() {
    if (!state_.noticeShown()) {
        paint();
    } else {
        paintNotice();
    }
}

void ConsoleDisplay::showNotice() {
    if (state_.noticeShown()) {
        paintNotice();
    }
}

void ConsoleDisplay::paint() {
    // A resize can come before the first show, when there is nothing to draw yet.
    if (!state_.havePicture()) {
        return;
    }
    if (windowStale_) {
        blankWindow();
        windowStale_ = false;
    }
    std::array<CHAR_INFO, static_cast<std::size_t>(pictureColumns) * pictureLines> picture{};
    for (int line = 1; line <= ScreenBuffer::lines; ++line) {
        for (int column = 1; column <= ScreenBuffer::columns; ++column) {
            const Cell& cell = state_.cells().at(line, column);
            CHAR_INFO& shown = picture[static_cast<std::size_t>((line - 1) * pictureColumns + (column - 1))];
            shown.Char.UnicodeChar = static_cast<WCHAR>(unicodeGlyph(cell.character));
            shown.Attributes = consoleAttribute(cell.attribute);
        }
    }
    SMALL_RECT region{window_.Left, window_.Top, shortOf(window_.Left + pictureColumns - 1),
                      shortOf(window_.Top + pictureLines - 1)};
    WriteConsoleOutputW(output_, picture.data(), COORD{pictureColumns, pictureLines}, COORD{0, 0}, &region);
    pictureDrawn_ = true;
    if (state_.cursorVisible()) {
        // Moved only when it is to be seen. The console scrolls its window to reach a cursor set
        // outside it, so a hidden cursor is left where it is.
        SetConsoleCursorPosition(output_, COORD{shortOf(window_.Left + state_.cursor().column - 1),
                                                shortOf(window_.Top + state_.cursor().line - 1)});
    }
    setCursorVisible(state_.cursorVisible());
}

void ConsoleDisplay::paintNotice() {
    blankWindow();
    // The notice now covers the window, so the next paint must blank it before drawing the
    // picture.
    windowStale_ = true;
    const std::wstring notice = sizeNotice(WindowSize{state_.columns(), state_.lines()});
    // Cut to the window's width, as the console would carry a longer text on past the window's
    // right edge.
    const DWORD length = static_cast<DWORD>(std::min<std::size_t>(notice.size(), static_cast<std::size_t>(
                                                                                     std::max(0, state_.columns()))));
    DWORD written = 0;
    WriteConsoleOutputCharacterW(output_, notice.c_str(), length, COORD{window_.Left, window_.Top}, &written);
    setCursorVisible(false);
}

void ConsoleDisplay::blankWindow() {
    const DWORD width = static_cast<DWORD>(std::max(0, state_.columns()));
    // Filled one row at a time because the buffer may be wider than the window: a single long fill
    // would run on through the cells beside it.
    for (SHORT row = window_.Top; row <= window_.Bottom; ++row) {
        DWORD done = 0;
        FillConsoleOutputCharacterW(output_, L' ', width, COORD{window_.Left, row}, &done);
        FillConsoleOutputAttribute(output_, found_.wAttributes, width, COORD{window_.Left, row}, &done);
    }
}

void ConsoleDisplay::setCursorVisible(bool visible) {
    // Starts from the cursor found at the beginning, so that its size stays the user's. The
    // console refuses a size of 0, which would leave the visibility unchanged as well.
    CONSOLE_CURSOR_INFO info = foundCursor_;
    if (info.dwSize == 0) {
        info.dwSize = 25;
    }
    info.bVisible = visible ? TRUE : FALSE;
    SetConsoleCursorInfo(output_, &info);
}

void ConsoleDisplay::finish(const ScreenBuffer& cells, ScreenPosition cursor) {
    if (state_.finished()) {
        return;
    }
    state_.takeLast(cells, cursor);
    readWindow();
    // Even in a window too small for it, what fits of the last picture says
    // more than the notice.
    paint();
    giveBack();
}

void ConsoleDisplay::giveBack() {
    SetConsoleTextAttribute(output_, found_.wAttributes);
    if (haveFoundMode_) {
        SetConsoleMode(output_, foundMode_);
    }
    SetConsoleCursorInfo(output_, &foundCursor_);
    // What the shell writes next starts at column 1 of the line below the
    // picture; when the picture ends on the buffer's last line, the buffer
    // first scrolls up by one.
    const int lastBufferLine = bufferSize_.Y - 1;
    // In a buffer of 300 lines, a window with Top 0 has the picture's bottom at row 24 and the
    // cursor goes to row 25. With Top 275 the bottom is row 299, the last: everything moves up one
    // row, the buffer's first line is lost, and the cursor goes to the blanked row 299.
    const int pictureBottom = std::min(window_.Top + pictureLines - 1, lastBufferLine);
    SHORT freshLine = shortOf(pictureBottom + 1);
    if (pictureBottom >= lastBufferLine) {
        // Lines 2 to the last onto lines 1 to the one before; the last one
        // left blank.
        const SMALL_RECT moved{0, 1, shortOf(bufferSize_.X - 1), shortOf(lastBufferLine)};
        CHAR_INFO fill{};
        fill.Char.UnicodeChar = L' ';
        fill.Attributes = found_.wAttributes;
        ScrollConsoleScreenBufferW(output_, &moved, nullptr, COORD{0, 0}, &fill);
        freshLine = shortOf(lastBufferLine);
    }
    SetConsoleCursorPosition(output_, COORD{0, freshLine});
}
