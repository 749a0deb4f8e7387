#include "platform/terminal_display.h"

#include "platform/colour_plan.h"
#include "platform/cp437.h"
#include "platform/signals.h"

#include <algorithm>
#include <cstdlib>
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
    if (ioctl(fd, TIOCGWINSZ, &size) != 0) {
        return std::nullopt;
    }
    // A terminal that does not know its size (a serial line) says 0x0.
    return TerminalSize{size.ws_row, size.ws_col};
}

bool fitsPicture(const TerminalSize& size) {
    return size.lines >= TerminalDisplay::neededLines && size.columns >= TerminalDisplay::neededColumns;
}

namespace {

// The one line that stands in for the picture while the window is too small.
std::string sizeNotice(const TerminalSize& size) {
    return "payback necesita " + std::to_string(TerminalDisplay::neededColumns) + "x" +
           std::to_string(TerminalDisplay::neededLines) + "; la terminal tiene " + std::to_string(size.columns) +
           "x" + std::to_string(size.lines) + ". Ctrl+\\ para salir";
}

// Refuses, before anything is sent to the terminal, a type that the terminal
// database does not know or that cannot place the cursor (such as "dumb"):
// the picture could not be shown on it.
void requireCursorAddressing(int fd) {
    const char* type = std::getenv("TERM");
    const std::string named = std::string("(TERM=") + (type != nullptr ? type : "") + ")";
    TERMINAL* const before = cur_term;
    int status = 0;
    if (setupterm(nullptr, fd, &status) != OK) {
        set_curterm(before);
        // Most types missing from a minimal system are in Debian's
        // ncurses-term; xterm-256color is in every one and fits most.
        throw TerminalUnavailable("no se puede usar la terminal " + named +
                                  ": el sistema no conoce ese tipo; instale el paquete ncurses-term "
                                  "o pruebe con TERM=xterm-256color");
    }
    const char* const moveTo = tigetstr("cup");
    const bool addressable = moveTo != nullptr && moveTo != reinterpret_cast<const char*>(-1);
    del_curterm(cur_term);
    set_curterm(before);
    if (!addressable) {
        throw TerminalUnavailable("la terminal " + named + " no puede colocar el cursor");
    }
}

}  // namespace

TerminalDisplay::TerminalDisplay(std::FILE* output, std::FILE* input, const termios& foundModes)
    : output_(output), fd_(fileno(output)), foundModes_(foundModes) {
    // The size comes from the terminal, never from LINES and COLUMNS, which
    // may be stale or exported by a script for another window.
    use_env(FALSE);
    use_tioctl(TRUE);
    requireCursorAddressing(fd_);
    signals::rememberTerminalModes(fd_, foundModes_);
    termios modesBefore;
    const bool haveModesBefore = tcgetattr(fd_, &modesBefore) == 0;
    screen_ = newterm(nullptr, output_, input);
    if (screen_ == nullptr) {
        const char* type = std::getenv("TERM");
        throw TerminalUnavailable(std::string("no se puede usar la terminal (TERM=") +
                                  (type != nullptr ? type : "") + ")");
    }
    signals::setScreenDescriptor(fd_);

    // ncurses took the modes it found as the ones to give back; those may
    // already be the keyboard's. Make them the terminal's own, and the
    // keyboard's with ncurses' output settings the program's, which ncurses
    // also returns to after a suspension. (newterm also turns the signal
    // keys on again, which the keyboard wants off.)
    termios programModes;
    if (tcgetattr(fd_, &programModes) == 0) {
        if (haveModesBefore) {
            const tcflag_t outputSettings = programModes.c_oflag;
            programModes = modesBefore;
            programModes.c_oflag = outputSettings;
        }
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
    size_ = terminalSize(fd_).value_or(TerminalSize{LINES, COLS});
    tooSmall_ = !::fitsPicture(size_);
    // While the window is too small at start, the notice stands on the
    // alternate screen, which a user who gives up gets back from as it was.
    if (tooSmall_) {
        mainScreenPending_ = true;
    } else {
        keepMainScreen();
    }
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
    // NO_COLOR set to anything asks for no colours (https://no-color.org).
    const char* noColour = std::getenv("NO_COLOR");
    const bool colourWanted = noColour == nullptr || noColour[0] == '\0';
    colour_plan::ColourPlan plan = colour_plan::planColours(0, 0);
    if (colourWanted && has_colors() && start_color() != ERR) {
        plan = colour_plan::planColours(COLORS, COLOR_PAIRS);
    }
    if (plan.palette != colour_plan::Palette::monochrome) {
        // Telling ncurses that the default colours exist keeps endwin from
        // clearing the bottom line to paint it in them, which would take the
        // last picture's line 25 away.
        use_default_colors();
        for (const colour_plan::PairDefinition& definition : plan.pairs) {
            init_pair(definition.pair, definition.foreground, definition.background);
        }
    }
    for (std::size_t attribute = 0; attribute < styles_.size(); ++attribute) {
        const colour_plan::CellStyle& planned = plan.styles[attribute];
        CellStyle& style = styles_[attribute];
        style.pair = planned.pair;
        attr_t attributes = A_NORMAL;
        if (planned.bold) attributes |= A_BOLD;
        if (planned.reverse) attributes |= A_REVERSE;
        if (planned.blink) attributes |= A_BLINK;
        style.attributes = static_cast<unsigned>(attributes);
    }
}

void TerminalDisplay::keepMainScreen() {
    mainScreenPending_ = false;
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
    wanted_ = cells;
    wantedCursor_ = cursor;
    wantedCursorVisible_ = cursorVisible;
    havePicture_ = true;
}

void TerminalDisplay::followResize() {
    if (!finished_) {
        adoptTerminalSize();
        paint();
    }
}

void TerminalDisplay::resumeAfterStop() {
    if (finished_) {
        return;
    }
    // The shell has set its own modes and written its lines over the
    // picture: the program's modes again, and the whole picture anew, in the
    // size the window has now.
    reset_prog_mode();
    adoptTerminalSize();
    // ncurses believes the cursor is still as it left it.
    std::string cursorMode;
    appendCapability(cursorMode, cursorShown_ ? cursor_normal : cursor_invisible);
    std::fflush(output_);
    writeAll(fd_, cursorMode);
    paint();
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
    if (size_.lines > 0 && size_.columns > 0) {
        resizeterm(size_.lines, size_.columns);
    }
    tooSmall_ = !::fitsPicture(size_);
    // The terminal may have moved or dropped what it showed: draw it all anew.
    clearok(curscr, TRUE);
    drawnValid_ = false;
}

void TerminalDisplay::paint() {
    if (tooSmall_) {
        paintNotice();
        return;
    }
    if (!havePicture_) {
        return;
    }
    if (mainScreenPending_) {
        keepMainScreen();
        clearok(curscr, TRUE);
        drawnValid_ = false;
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

void TerminalDisplay::showNotice() {
    if (tooSmall_) {
        paintNotice();
    }
}

void TerminalDisplay::paintNotice() {
    const std::string notice = sizeNotice(size_);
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
    // The picture stays. What the shell writes next starts at column 1 of a
    // fresh line below it: the line under the picture's last line, or, when
    // the picture fills the window, the bottom line after a scroll by one.
    const int windowLines = std::max(1, size_.lines);
    const int lastLine = std::min(ScreenBuffer::lines, windowLines);
    const bool scroll = lastLine == windowLines;
    const int freshLine = scroll ? lastLine : lastLine + 1;
    std::string reset;
    appendCapability(reset, orig_pair);
    appendCapability(reset, exit_attribute_mode);
    if (cursor_address != nullptr) {
        appendCapability(reset, tiparm(cursor_address, freshLine - 1, 0));
    } else {
        reset += "\033[" + std::to_string(freshLine) + ";1H";
    }
    if (scroll) {
        // In the terminal's own modes a line feed is a new line anyway.
        if (scroll_forward != nullptr) {
            appendCapability(reset, scroll_forward);
        } else {
            reset += "\n";
        }
    }
    appendCapability(reset, cursor_normal);
    std::fflush(output_);
    writeAll(fd_, reset);
    tcsetattr(fd_, TCSANOW, &foundModes_);
    signals::setScreenDescriptor(-1);
    finished_ = true;
}
