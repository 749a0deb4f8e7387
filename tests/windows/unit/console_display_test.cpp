/*
 * Lets ConsoleDisplay draw into real console screen buffers and reads cells, cursor and colours
 * back through the console API. ScreenBufferFixture fills its buffer with a known letter and
 * colour, so cells that were drawn, blanked or left alone can be told apart. samplePicture() gives
 * the picture and expectPictureAt() compares it cell by cell at a place in the buffer. Picture
 * lines and columns count from 1, the buffer's from 0, which is where the many "- 1" come from.
 * The last test checks the size rule and the notice text with no console at all.
 */
#include "platform/windows/console_display.h"

#include "own_console.h"
#include "console/cp437.h"
#include "platform/windows/console_attribute.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr WORD foundAttribute = FOREGROUND_RED | FOREGROUND_GREEN;  // as a shell might have left it

// A screen buffer of the test's own, of the size and window asked for, with
// "x" in every cell as something the program found there.
class ScreenBufferFixture {
public:
    ScreenBufferFixture(SHORT bufferColumns, SHORT bufferLines, SMALL_RECT window) {
        handle_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            CONSOLE_TEXTMODE_BUFFER, nullptr);
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE);
        // A window larger than the buffer is refused: shrink it first.
        SMALL_RECT tiny{0, 0, 0, 0};
        SetConsoleWindowInfo(handle_, TRUE, &tiny);
        EXPECT_TRUE(SetConsoleScreenBufferSize(handle_, COORD{bufferColumns, bufferLines}));
        resizeWindow(window);
        DWORD done = 0;
        // The fill runs on from line to line, so one call from the top left covers the whole
        // buffer: 100 by 60 is 6000 cells.
        FillConsoleOutputCharacterW(handle_, L'x', static_cast<DWORD>(bufferColumns * bufferLines), COORD{0, 0},
                                    &done);
        FillConsoleOutputAttribute(handle_, foundAttribute, static_cast<DWORD>(bufferColumns * bufferLines),
                                   COORD{0, 0}, &done);
        SetConsoleTextAttribute(handle_, foundAttribute);
        // The first number is the cursor's height in percent of a cell. The tests look for this 40
        // again to see that the shape was kept.
        CONSOLE_CURSOR_INFO cursor{40, TRUE};
        SetConsoleCursorInfo(handle_, &cursor);
        SetConsoleCursorPosition(handle_, COORD{window.Left, static_cast<SHORT>(window.Top + 2)});
    }
    ~ScreenBufferFixture() { CloseHandle(handle_); }
    ScreenBufferFixture(const ScreenBufferFixture&) = delete;
    ScreenBufferFixture& operator=(const ScreenBufferFixture&) = delete;

    // The rectangle includes its right and bottom edges and, with TRUE, is in buffer coordinates:
    // {0, 10, 89, 39} is 90 columns by 30 lines.
    void resizeWindow(SMALL_RECT window) { EXPECT_TRUE(SetConsoleWindowInfo(handle_, TRUE, &window)); }

    HANDLE handle() const { return handle_; }

    CONSOLE_SCREEN_BUFFER_INFO info() const {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        EXPECT_TRUE(GetConsoleScreenBufferInfo(handle_, &info));
        return info;
    }
    CONSOLE_CURSOR_INFO cursor() const {
        CONSOLE_CURSOR_INFO cursor{};
        EXPECT_TRUE(GetConsoleCursorInfo(handle_, &cursor));
        return cursor;
    }
    CHAR_INFO cell(SHORT column, SHORT line) const {
        CHAR_INFO cell{};
        // Equal corners mean one cell, as both edges are included. The call writes the rectangle
        // it really read back into region, so region cannot be const.
        SMALL_RECT region{column, line, column, line};
        EXPECT_TRUE(ReadConsoleOutputW(handle_, &cell, COORD{1, 1}, COORD{0, 0}, &region));
        return cell;
    }
    std::wstring text(SHORT column, SHORT line, int length) const {
        std::wstring text;
        for (int i = 0; i < length; ++i) {
            text.push_back(cell(static_cast<SHORT>(column + i), line).Char.UnicodeChar);
        }
        return text;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// A picture with something in every corner, a frame piece, an accented
// letter and a blinking cell.
ScreenBuffer samplePicture() {
    ScreenBuffer cells;
    cells.fill(Cell{' ', 0x1F});
    // Characters are code page 437 bytes: C9h and BBh are the upper corners of a double frame.
    cells.at(1, 1) = Cell{0xC9, 0x1F};
    cells.at(1, 80) = Cell{0xBB, 0x1F};
    cells.at(25, 1) = Cell{'S', 0x07};
    cells.at(25, 80) = Cell{'N', 0x4E};
    // 9Fh is 1Fh with the blink bit set, so this cell must come out in the colours of 1Fh.
    cells.at(12, 40) = Cell{0xA2, 0x9F};
    cells.at(3, 7) = Cell{0x00, 0x1F};
    return cells;
}

void expectPictureAt(const ScreenBufferFixture& screen, const ScreenBuffer& cells, SHORT left, SHORT top) {
    for (int line = 1; line <= ScreenBuffer::lines; ++line) {
        for (int column = 1; column <= ScreenBuffer::columns; ++column) {
            const CHAR_INFO shown =
                screen.cell(static_cast<SHORT>(left + column - 1), static_cast<SHORT>(top + line - 1));
            const Cell& wanted = cells.at(line, column);
            ASSERT_EQ(shown.Char.UnicodeChar, static_cast<WCHAR>(unicodeGlyph(wanted.character)))
                << "line " << line << ", column " << column;
            // The low byte holds the colours; the mask leaves out the flag bits the console keeps
            // above them.
            ASSERT_EQ(shown.Attributes & 0xFF, consoleAttribute(wanted.attribute))
                << "line " << line << ", column " << column;
        }
    }
}

TEST(ConsoleDisplayInConsole, DrawsThePictureAtTheWindowsTopLeftWithTheCursorAsAsked) {
    if (runInOwnConsole()) return;
    ScreenBufferFixture screen(100, 60, SMALL_RECT{0, 10, 89, 39});
    ConsoleDisplay display(screen.handle());
    EXPECT_EQ(display.startPosition(), (ScreenPosition{3, 1}));
    EXPECT_FALSE(screen.cursor().bVisible) << "hidden while nothing is typed";

    const ScreenBuffer cells = samplePicture();
    display.show(cells, ScreenPosition{9, 62}, true);
    expectPictureAt(screen, cells, 0, 10);
    // The expected letter is written out here, so this check does not depend on unicodeGlyph() as
    // expectPictureAt() does.
    EXPECT_EQ(screen.cell(40 - 1, 10 + 12 - 1).Char.UnicodeChar, L'\u00F3') << "A2h is o with acute";
    EXPECT_EQ(screen.info().dwCursorPosition.X, 61);
    EXPECT_EQ(screen.info().dwCursorPosition.Y, 10 + 8);
    EXPECT_TRUE(screen.cursor().bVisible);
    EXPECT_EQ(screen.cursor().dwSize, 40u) << "the cursor keeps its shape";
    // The rest of the window is blanked, what lies outside it kept.
    EXPECT_EQ(screen.text(80, 10, 10), std::wstring(10, L' '));
    EXPECT_EQ(screen.text(0, 39, 90), std::wstring(90, L' '));
    EXPECT_EQ(screen.text(0, 9, 3), L"xxx");
    EXPECT_EQ(screen.text(0, 40, 3), L"xxx");

    display.show(cells, ScreenPosition{9, 62}, false);
    EXPECT_FALSE(screen.cursor().bVisible);
}

TEST(ConsoleDisplayInConsole, FinishLeavesThePictureAndTheConsoleAsFoundWithTheCursorBelow) {
    if (runInOwnConsole()) return;
    ScreenBufferFixture screen(100, 60, SMALL_RECT{0, 10, 89, 39});
    DWORD modeBefore = 0;
    ASSERT_TRUE(GetConsoleMode(screen.handle(), &modeBefore));
    const ScreenBuffer cells = samplePicture();
    {
        // The display is destroyed before the checks, so they see the console as the program would
        // leave it.
        ConsoleDisplay display(screen.handle());
        display.show(cells, ScreenPosition{9, 62}, false);
        display.finish(cells, ScreenPosition{24, 1});
    }
    expectPictureAt(screen, cells, 0, 10);
    EXPECT_EQ(screen.info().dwCursorPosition.X, 0);
    EXPECT_EQ(screen.info().dwCursorPosition.Y, 10 + 25);
    EXPECT_TRUE(screen.cursor().bVisible);
    EXPECT_EQ(screen.cursor().dwSize, 40u);
    EXPECT_EQ(screen.info().wAttributes, foundAttribute);
    DWORD modeAfter = 0;
    ASSERT_TRUE(GetConsoleMode(screen.handle(), &modeAfter));
    EXPECT_EQ(modeAfter, modeBefore);
}

TEST(ConsoleDisplayInConsole, APictureThatFillsTheBufferScrollsItByOneAtTheEnd) {
    if (runInOwnConsole()) return;
    ScreenBufferFixture screen(80, 25, SMALL_RECT{0, 0, 79, 24});
    const ScreenBuffer cells = samplePicture();
    {
        ConsoleDisplay display(screen.handle());
        // No show() came before, so finish() has to draw the picture itself.
        display.finish(cells, ScreenPosition{24, 1});
    }
    // Line 1 of the picture has gone up and out; line 25 stands on the
    // buffer's line 24, the cursor on the fresh line below it.
    EXPECT_EQ(screen.cell(0, 23).Char.UnicodeChar, L'S');
    EXPECT_EQ(screen.cell(79, 23).Char.UnicodeChar, L'N');
    EXPECT_EQ(screen.cell(79, 23).Attributes & 0xFF, 0x4E);
    EXPECT_EQ(screen.text(0, 24, 80), std::wstring(80, L' '));
    EXPECT_EQ(screen.info().dwCursorPosition.X, 0);
    EXPECT_EQ(screen.info().dwCursorPosition.Y, 24);
}

TEST(ConsoleDisplayInConsole, AWindowTooSmallShowsTheNoticeAndIsGivenBackAsFound) {
    if (runInOwnConsole()) return;
    ScreenBufferFixture screen(80, 24, SMALL_RECT{0, 0, 79, 23});
    {
        ConsoleDisplay display(screen.handle());
        EXPECT_FALSE(display.fitsPicture());
        display.showNotice();
        const std::wstring notice =
            L"payback necesita 80x25 (hay 80x24): agrande a 25 filas. Ctrl+Pausa para salir";
        // The notice is 77 characters long; two more cells still fit in the 80 columns and show
        // that the old text behind it is gone.
        EXPECT_EQ(screen.text(0, 0, static_cast<int>(notice.size()) + 2), notice + L"  ");
        EXPECT_EQ(screen.text(0, 1, 80), std::wstring(80, L' '));
        EXPECT_FALSE(screen.cursor().bVisible);
    }
    // Given up before the first picture: what the window showed comes back.
    EXPECT_EQ(screen.text(0, 0, 80), std::wstring(80, L'x'));
    EXPECT_EQ(screen.text(0, 23, 80), std::wstring(80, L'x'));
    EXPECT_EQ(screen.cell(5, 5).Attributes & 0xFF, foundAttribute);
    EXPECT_TRUE(screen.cursor().bVisible);
    // This is the line where the fixture had put the cursor, window top 0 plus 2.
    EXPECT_EQ(screen.info().dwCursorPosition.Y, 2);
}

TEST(ConsoleDisplayInConsole, AWindowThatShrinksShowsTheNoticeUntilItGrowsBack) {
    if (runInOwnConsole()) return;
    ScreenBufferFixture screen(100, 40, SMALL_RECT{0, 0, 89, 29});
    ConsoleDisplay display(screen.handle());
    const ScreenBuffer cells = samplePicture();
    display.show(cells, ScreenPosition{9, 62}, true);
    ASSERT_TRUE(display.fitsPicture());

    screen.resizeWindow(SMALL_RECT{0, 0, 69, 19});
    // The window was changed without the display's knowledge; this call makes it look at the size
    // again.
    display.followResize();
    EXPECT_FALSE(display.fitsPicture());
    EXPECT_EQ(screen.text(0, 0, 17), L"payback necesita ");
    // Both sides are too small here, so the notice asks for 80x25 and not just for 25 lines. Its
    // 74 characters do not fit in 70 columns, so the check ends at column 67.
    EXPECT_EQ(screen.text(17, 0, 50), L"80x25 (hay 70x20): agrande a 80x25. Ctrl+Pausa par");
    EXPECT_FALSE(screen.cursor().bVisible);

    screen.resizeWindow(SMALL_RECT{0, 0, 84, 27});
    display.followResize();
    EXPECT_TRUE(display.fitsPicture());
    // Nobody called show() again: followResize() itself brings back the last picture, and with it
    // the cursor that show() had asked for.
    expectPictureAt(screen, cells, 0, 0);
    EXPECT_EQ(screen.text(80, 0, 5), std::wstring(5, L' '));
    EXPECT_TRUE(screen.cursor().bVisible);
    EXPECT_EQ(screen.info().dwCursorPosition.X, 61);
    EXPECT_EQ(screen.info().dwCursorPosition.Y, 8);
}

TEST(ConsoleDisplayInConsole, AWindowScrolledOverTheBufferLeavesThePictureWhereItStands) {
    if (runInOwnConsole()) return;
    ScreenBufferFixture screen(100, 60, SMALL_RECT{0, 20, 89, 49});
    ConsoleDisplay display(screen.handle());
    ScreenBuffer cells = samplePicture();
    display.show(cells, ScreenPosition{9, 62}, false);
    // The user looks back at what stood above.
    screen.resizeWindow(SMALL_RECT{0, 5, 89, 34});
    cells.at(2, 2) = Cell{'Q', 0x1F};
    display.show(cells, ScreenPosition{9, 62}, false);
    expectPictureAt(screen, cells, 0, 20);
    EXPECT_EQ(screen.text(0, 5, 3), L"xxx");
}

TEST(WindowSize, ThePictureNeedsEightyByTwentyFive) {
    // Exactly 80 by 25 is enough; the cases below take one away from each side in turn.
    EXPECT_TRUE(fitsPicture(WindowSize{80, 25}));
    EXPECT_TRUE(fitsPicture(WindowSize{120, 30}));
    EXPECT_FALSE(fitsPicture(WindowSize{79, 25}));
    EXPECT_FALSE(fitsPicture(WindowSize{80, 24}));
    EXPECT_FALSE(fitsPicture(WindowSize{0, 0}));
    EXPECT_EQ(sizeNotice(WindowSize{80, 24}),
              L"payback necesita 80x25 (hay 80x24): agrande a 25 filas. Ctrl+Pausa para salir");
    // Width to spare does not make up for missing lines, and the notice names only the side that
    // is short.
    EXPECT_EQ(sizeNotice(WindowSize{132, 9}),
              L"payback necesita 80x25 (hay 132x9): agrande a 25 filas. Ctrl+Pausa para salir");
}

}  // namespace
