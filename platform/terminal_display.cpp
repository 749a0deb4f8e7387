#include "platform/terminal_display.h"

#include "platform/cp437.h"
#include "platform/signals.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <langinfo.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <term.h>
// term.h names the capabilities as macros; these two clash with member names.
#undef lines
#undef columns

static_assert(sizeof(attr_t) <= sizeof(unsigned));

namespace {

// The PC colours 0 to 7 in the terminal's numbering.
constexpr short terminalColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                     COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
constexpr int brightColours = 8;
constexpr int backgrounds = 8;
// Light grey on black, the combination that may have to use pair 0.
constexpr int lightGreyOnBlack = 7;

int foregroundOf(std::uint8_t attribute) { return attribute & 0x0F; }
int backgroundOf(std::uint8_t attribute) { return (attribute >> 4) & 0x07; }
bool blinks(std::uint8_t attribute) { return (attribute & 0x80) != 0; }

// tputs writes through a function of one character; this one collects them.
std::string* collected = nullptr;
int collect(int character) {
    collected->push_back(static_cast<char>(character));
    return character;
}

void appendCapability(std::string& text, const char* capability) {
    if (capability == nullptr || capability == reinterpret_cast<const char*>(-1)) {
        return;
    }
    collected = &text;
    tputs(capability, 1, collect);
    collected = nullptr;
}

void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written <= 0) {
            return;  // A terminal that is gone takes nothing more.
        }
        done += static_cast<std::size_t>(written);
    }
}

}  // namespace

std::optional<TerminalSize> terminalSize(int fd) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
        return std::nullopt;
    }
    return TerminalSize{size.ws_row, size.ws_col};
}

TerminalDisplay::TerminalDisplay(std::FILE* output, std::FILE* input, const termios& foundModes)
    : output_(output), fd_(fileno(output)), foundModes_(foundModes) {
    signals::rememberTerminalModes(fd_, foundModes_);
    screen_ = newterm(nullptr, output_, input);
    if (screen_ == nullptr) {
        const char* type = std::getenv("TERM");
        throw TerminalUnavailable(std::string("no se puede usar la terminal (TERM=") +
                                  (type != nullptr ? type : "") + ")");
    }
    signals::setScreenDescriptor(fd_);

    // ncurses took the modes it found as the ones to give back; those may
    // already be the keyboard's. Make them the terminal's own, and the
    // present ones (the keyboard's, with ncurses' output settings) the
    // program's, which ncurses also returns to after a suspension.
    termios programModes;
    if (tcgetattr(fd_, &programModes) == 0) {
        tcsetattr(fd_, TCSANOW, &foundModes_);
        def_shell_mode();
        tcsetattr(fd_, TCSANOW, &programModes);
        def_prog_mode();
    }

    // The keyboard reads the input itself: ncurses must neither read it nor
    // cut a screen update short because keys are waiting.
    typeahead(-1);
    unicode_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    setUpColours();
    curs_set(0);
    keepMainScreen();
    if (auto size = terminalSize(fd_)) {
        size_ = *size;
    } else {
        size_ = TerminalSize{LINES, COLS};
    }
    tooSmall_ = size_.lines < neededLines || size_.columns < neededColumns;
}

TerminalDisplay::~TerminalDisplay() {
    if (screen_ == nullptr) {
        return;
    }
    if (!finished_) {
        endwin();
        tcsetattr(fd_, TCSANOW, &foundModes_);
        signals::setScreenDescriptor(-1);
    }
    delscreen(screen_);
}

void TerminalDisplay::setUpColours() {
    // Without colours: bright as bold, a light background as reverse video.
    for (int attribute = 0; attribute < 256; ++attribute) {
        const auto byte = static_cast<std::uint8_t>(attribute);
        CellStyle style;
        if (foregroundOf(byte) >= brightColours) {
            style.attributes |= A_BOLD;
        }
        if (backgroundOf(byte) != 0 && (foregroundOf(byte) & 0x07) == 0) {
            style.attributes |= A_REVERSE;
        }
        if (blinks(byte)) {
            style.attributes |= A_BLINK;
        }
        styles_[attribute] = style;
    }
    if (!has_colors() || start_color() == ERR) {
        return;
    }
    // Every cell gets its colours from a pair of its own; pair 0 (the
    // terminal's default colours) is never used for cells. Telling ncurses
    // that the default colours exist also keeps endwin from clearing the
    // bottom line to paint it in them, which would take the last picture's
    // line 25 away.
    use_default_colors();
    const int usablePairs = COLOR_PAIRS - 1;
    // Sixteen foregrounds where the terminal has the bright colours; with
    // eight, a bright foreground is its dark colour in bold.
    const bool sixteen = COLORS >= 16 && usablePairs >= 16 * backgrounds - 1;
    const int foregrounds = sixteen ? 16 : 8;
    const int combinations = foregrounds * backgrounds;
    if (usablePairs < combinations - 1) {
        return;
    }
    // With one pair too few (8 colours and 64 pairs, as xterm and the Linux
    // console have), light grey on black is black on light grey reversed.
    const bool oneShort = usablePairs == combinations - 1;
    const int reversedCombination = lightGreyOnBlack * foregrounds;  // black on light grey
    auto pairOf = [&](int combination) {
        if (oneShort && combination == lightGreyOnBlack) {
            combination = reversedCombination;
        }
        return oneShort && combination > lightGreyOnBlack ? combination : combination + 1;
    };
    for (int background = 0; background < backgrounds; ++background) {
        for (int foreground = 0; foreground < foregrounds; ++foreground) {
            const int combination = background * foregrounds + foreground;
            if (oneShort && combination == lightGreyOnBlack) {
                continue;
            }
            const int colour = terminalColour[foreground % 8] + (foreground >= 8 ? 8 : 0);
            init_pair(static_cast<short>(pairOf(combination)), static_cast<short>(colour),
                      terminalColour[background]);
        }
    }
    for (int attribute = 0; attribute < 256; ++attribute) {
        const auto byte = static_cast<std::uint8_t>(attribute);
        int foreground = foregroundOf(byte);
        CellStyle style;
        if (!sixteen && foreground >= brightColours) {
            style.attributes |= A_BOLD;
            foreground -= brightColours;
        }
        if (blinks(byte)) {
            style.attributes |= A_BLINK;
        }
        const int combination = backgroundOf(byte) * foregrounds + foreground;
        if (oneShort && combination == lightGreyOnBlack) {
            style.attributes |= A_REVERSE;
        }
        style.pair = static_cast<short>(pairOf(combination));
        styles_[attribute] = style;
    }
}

void TerminalDisplay::keepMainScreen() {
    // ncurses has switched to the alternate screen, which the terminal would
    // wipe at the end together with the program's last picture. Go back to
    // the terminal's own screen, cleared as ncurses believes it is, and never
    // switch again.
    refresh();
    std::string switchBack;
    appendCapability(switchBack, exit_ca_mode);
    if (!switchBack.empty()) {
        appendCapability(switchBack, clear_screen);
        std::fflush(output_);
        writeAll(fd_, switchBack);
    }
    // ncurses works from its own copy of the terminal's description, which
    // tigetstr gives; emptying the two strings there keeps every later path
    // (endwin, a suspension) from switching screens.
    for (const char* name : {"smcup", "rmcup"}) {
        char* capability = tigetstr(name);
        if (capability != nullptr && capability != reinterpret_cast<char*>(-1)) {
            capability[0] = '\0';
        }
    }
}

void TerminalDisplay::show(const ScreenBuffer& cells, ScreenPosition cursor, bool cursorVisible) {
    if (finished_) {
        return;
    }
    takePicture(cells, cursor, cursorVisible);
    paint();
}

void TerminalDisplay::takePicture(const ScreenBuffer& cells, ScreenPosition cursor, bool cursorVisible) {
    if (signals::takeResizeRequest()) {
        adoptTerminalSize();
    }
    wanted_ = cells;
    wantedCursor_ = cursor;
    wantedCursorVisible_ = cursorVisible;
    havePicture_ = true;
}

void TerminalDisplay::followResize() {
    if (!finished_ && signals::takeResizeRequest()) {
        adoptTerminalSize();
        paint();
    }
}

void TerminalDisplay::finish(const ScreenBuffer& cells, ScreenPosition cursor) {
    if (finished_) {
        return;
    }
    takePicture(cells, cursor, true);
    if (tooSmall_) {
        // The last picture stays on the terminal: what fits of it says more
        // than the notice.
        tooSmall_ = false;
        drawnValid_ = false;
    }
    paint();
    giveBackTerminal();
}

void TerminalDisplay::adoptTerminalSize() {
    const std::optional<TerminalSize> size = terminalSize(fd_);
    if (!size) {
        return;
    }
    size_ = *size;
    resizeterm(size_.lines, size_.columns);
    tooSmall_ = size_.lines < neededLines || size_.columns < neededColumns;
    // The terminal may have moved or dropped what it showed: draw it all anew.
    clearok(curscr, TRUE);
    drawnValid_ = false;
}

void TerminalDisplay::paint() {
    if (!havePicture_) {
        return;
    }
    if (tooSmall_) {
        paintNotice();
        return;
    }
    if (!drawnValid_) {
        werase(stdscr);
    }
    for (int line = 1; line <= ScreenBuffer::lines; ++line) {
        for (int column = 1; column <= ScreenBuffer::columns; ++column) {
            const Cell& cell = wanted_.at(line, column);
            if (!drawnValid_ || !(cell == drawn_.at(line, column))) {
                putCell(line, column, cell);
            }
        }
    }
    drawn_ = wanted_;
    drawnValid_ = true;
    setCursorVisible(wantedCursorVisible_);
    if (wantedCursorVisible_) {
        wmove(stdscr, wantedCursor_.line - 1, wantedCursor_.column - 1);
    }
    wnoutrefresh(stdscr);
    doupdate();
}

void TerminalDisplay::paintNotice() {
    const std::string notice = "payback necesita " + std::to_string(neededColumns) + "x" +
                               std::to_string(neededLines) + "; la terminal tiene " +
                               std::to_string(size_.columns) + "x" + std::to_string(size_.lines);
    werase(stdscr);
    mvwaddnstr(stdscr, 0, 0, notice.c_str(), std::min<int>(static_cast<int>(notice.size()), COLS));
    setCursorVisible(false);
    wnoutrefresh(stdscr);
    doupdate();
    drawnValid_ = false;
}

void TerminalDisplay::putCell(int line, int column, const Cell& cell) {
    const CellStyle& style = styles_[cell.attribute];
    if (unicode_) {
        const wchar_t text[2] = {static_cast<wchar_t>(unicodeGlyph(cell.character)), L'\0'};
        cchar_t wide;
        setcchar(&wide, text, static_cast<attr_t>(style.attributes), style.pair, nullptr);
        mvwadd_wch(stdscr, line - 1, column - 1, &wide);
        return;
    }
    const NarrowGlyph glyph = narrowGlyph(cell.character);
    const chtype character = glyph.lineDrawing != 0
                                 ? NCURSES_ACS(glyph.lineDrawing)
                                 : static_cast<chtype>(static_cast<unsigned char>(glyph.ascii));
    mvwaddch(stdscr, line - 1, column - 1,
             character | static_cast<chtype>(style.attributes) | COLOR_PAIR(style.pair));
}

void TerminalDisplay::setCursorVisible(bool visible) {
    if (visible != cursorShown_) {
        curs_set(visible ? 1 : 0);
        cursorShown_ = visible;
    }
}

void TerminalDisplay::giveBackTerminal() {
    endwin();
    // endwin leaves the cursor on the terminal's bottom line; the console's
    // position is where it belongs. Then a visible cursor and plain colours.
    const int line = std::clamp(wantedCursor_.line, 1, std::max(1, size_.lines));
    const int column = std::clamp(wantedCursor_.column, 1, std::max(1, size_.columns));
    std::string reset;
    if (cursor_address != nullptr) {
        appendCapability(reset, tiparm(cursor_address, line - 1, column - 1));
    } else {
        reset += "\033[" + std::to_string(line) + ";" + std::to_string(column) + "H";
    }
    appendCapability(reset, cursor_normal);
    appendCapability(reset, orig_pair);
    appendCapability(reset, exit_attribute_mode);
    std::fflush(output_);
    writeAll(fd_, reset);
    tcsetattr(fd_, TCSANOW, &foundModes_);
    signals::setScreenDescriptor(-1);
    finished_ = true;
}
