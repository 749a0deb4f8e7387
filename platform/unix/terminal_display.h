#pragma once

#include "platform/display_unavailable.h"
#include "console/display.h"
#include "console/screen_buffer.h"

#include "platform/screen_window.h"
#include "platform/unix/terminal_output.h"

#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <termios.h>

struct screen;  // ncurses' SCREEN

struct TerminalSize {
    int lines = 0;
    int columns = 0;
};

// The terminal's size as the kernel knows it, if it can tell; 0x0 for a
// terminal that does not know its size.
std::optional<TerminalSize> terminalSize(int fd);
// Whether the 80x25 picture fits a window of that size.
bool fitsPicture(const TerminalSize& size);

// The console's cells on a terminal, through ncurses, at its top-left corner.
// Only the cells changed since the last picture go out, each screen update in
// one write (see TerminalOutput: a stalled terminal never holds the program
// past a break). The terminal's own screen is used, not the alternate one, so
// the last picture stays after the program; the terminal's modes are given
// back exactly as they were found.
class TerminalDisplay final : public Display, public ScreenWindow {
public:
    // `foundModes`: the output terminal's modes before the program changed
    // anything, which every end gives back. `wakeFd` and `breakRequested`:
    // what a wait for the terminal to take output hears.
    TerminalDisplay(std::FILE* output, std::FILE* input, const termios& foundModes, int wakeFd = -1,
                    std::function<bool()> breakRequested = [] { return false; });
    ~TerminalDisplay() override;
    TerminalDisplay(const TerminalDisplay&) = delete;
    TerminalDisplay& operator=(const TerminalDisplay&) = delete;

    void show(const ScreenBuffer& cells, ScreenPosition cursor, bool cursorVisible) override;
    void finish(const ScreenBuffer& cells, ScreenPosition cursor) override;

    // Follows a resize of the terminal, redrawing the last picture (or the
    // notice while the terminal is too small for it).
    void followResize() override;
    // Before the program stops itself: the terminal's own modes and colours,
    // and a visible cursor below the picture, for the shell.
    void giveBackForStop();
    // After the program was stopped and continued: the program's terminal
    // modes again and the whole picture drawn anew.
    void resumeAfterStop();
    // Whether the window is big enough for the picture.
    bool fitsPicture() const override { return !tooSmall_; }
    // Shows the notice if the window is too small for the picture.
    void showNotice() override;

    static constexpr int neededLines = ScreenBuffer::lines;
    static constexpr int neededColumns = ScreenBuffer::columns;

    // Bytes sent to the terminal so far.
    std::size_t bytesSent() const { return output_.bytesSent(); }

private:
    struct CellStyle {
        unsigned attributes = 0;  // ncurses attr_t bits
        short pair = 0;
    };

    void setUpColours();
    // Whether the dialogue's main colours are ncurses' colour pair 0, which
    // then needs no colour change around an update; see usePairZero.
    void choosePairZero();
    void usePairZero(bool wanted);
    CellStyle styleFor(std::uint8_t attribute) const;
    void keepMainScreen();
    void adoptTerminalSize();
    // Takes the cells and the cursor to draw, after adopting a new size.
    void takePicture(const ScreenBuffer& cells, ScreenPosition cursor, bool cursorVisible);
    void paint();
    void paintNotice();
    void putCell(int line, int column, const Cell& cell);
    void setCursorVisible(bool visible);
    void giveBack();
    // The reset and the cursor placed at the start of a fresh line under the
    // picture (`scroll`: and the screen scrolled where the picture fills it).
    std::string leavingBytes(bool scroll) const;

    int fd_;
    TerminalOutput output_;
    termios foundModes_;
    termios programModes_{};
    bool haveProgramModes_ = false;
    screen* screen_ = nullptr;
    bool unicode_ = false;
    std::array<CellStyle, 256> styles_{};
    // The pair of the dialogue's main colours (bright white on blue) when
    // the palette can show them as pair 0 alone; 0 when not.
    short mainPair_ = 0;
    short mainForeground_ = 0;
    short mainBackground_ = 0;
    bool pairZeroInUse_ = false;

    ScreenBuffer wanted_;
    ScreenPosition wantedCursor_;
    bool wantedCursorVisible_ = false;
    bool havePicture_ = false;

    ScreenBuffer drawn_;
    bool drawnValid_ = false;
    bool cursorShown_ = false;
    bool tooSmall_ = false;
    TerminalSize size_;
    bool finished_ = false;
    // The switch back to the terminal's own screen waits for a window that
    // fits the picture.
    bool mainScreenPending_ = false;
};
