#pragma once

// What a terminal emulator shows of the bytes a program wrote to it:
// libvterm's screen, fed by hand, read back cell by cell as a user sees it.

#include <vterm.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "program_session.h"

namespace e2e {

// The terminal colour index that shows a PC colour: the PC numbers its
// colours blue-green-red, the terminal red-green-blue; bit 3 is bright on both.
int pcToAnsi(int pcColor);

// What the terminal shows of one cell's colours and rendition. Colours are
// palette indices; -1 is the terminal's default colour, -2 an RGB colour
// that is no palette entry.
struct CellColors {
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;

    bool operator==(const CellColors&) const = default;
};
void PrintTo(const CellColors& colors, std::ostream* out);

// Plain colours in terminal indices for a PC foreground on a PC background.
CellColors pcColors(int pcForeground, int pcBackground);

// An xterm-like screen with an alternate screen; bold stays bold (colour
// indices are read as the program sent them).
class TerminalScreen {
public:
    TerminalScreen(int rows, int cols);
    ~TerminalScreen();
    TerminalScreen(const TerminalScreen&) = delete;
    TerminalScreen& operator=(const TerminalScreen&) = delete;

    // Where the terminal's answers to the program's queries go.
    void onReply(std::function<void(std::string_view)> reply) { reply_ = std::move(reply); }
    void feed(std::string_view bytes);
    void resize(int rows, int cols);

    // Lines and columns count from 1.
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    std::string lineText(int line, Trim trim) const;
    // The cell's character; a blank for a cell never written.
    char32_t cellChar(int line, int col) const;
    CellColors cellColors(int line, int col) const;
    CursorState cursor() const;

private:
    VTermScreenCell cellAt(int line, int col) const;
    int paletteIndex(const VTermColor& color, bool background) const;

    int rows_;
    int cols_;
    bool cursorVisible_ = true;
    std::function<void(std::string_view)> reply_;
    VTerm* vterm_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermState* state_ = nullptr;
    VTermScreenCallbacks callbacks_{};
};

// Appends the UTF-8 bytes of one character.
void appendUtf8(std::string& out, char32_t c);

}  // namespace e2e
