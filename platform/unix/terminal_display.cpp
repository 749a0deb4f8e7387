#include "platform/unix/terminal_display.h"

#include "platform/colour_plan.h"
#include "console/cp437.h"
#include "platform/unix/signals.h"
#include "platform/unix/locale_is_utf8.h"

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

}  // namespace

std::optional<TerminalSize> terminalSize(int fd) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0) {
        return std::nullopt;
    }
    // A terminal that does not know its size (a serial line) says 0x0.
    return TerminalSize{size.ws_row, size.ws_col};
}

bool fitsPicture(const TerminalSize& size) { return pictureFits(size.columns, size.lines); }

namespace {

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
        throw DisplayUnavailable("no se puede usar la terminal " + named +
                                  ": el sistema no conoce ese tipo; instale el paquete ncurses-term "
                                  "o pruebe con TERM=xterm-256color");
    }
    const char* const moveTo = tigetstr("cup");
    const bool addressable = moveTo != nullptr && moveTo != reinterpret_cast<const char*>(-1);
    del_curterm(cur_term);
    set_curterm(before);
    if (!addressable) {
        throw DisplayUnavailable("la terminal " + named + " no puede colocar el cursor");
    }
}

}  // namespace

TerminalDisplay::TerminalDisplay(std::FILE* output, std::FILE* input, const termios& foundModes, int wakeFd,
                                 std::function<bool()> breakRequested)
    : fd_(fileno(output)), output_(fd_, wakeFd, std::move(breakRequested)), foundModes_(foundModes) {
    // The size comes from the terminal, never from LINES and COLUMNS, which
    // may be stale or exported by a script for another window.
    use_env(FALSE);
    use_tioctl(TRUE);
    requireCursorAddressing(fd_);
    signals::rememberTerminalModes(fd_, foundModes_);
    termios modesBefore;
    const bool haveModesBefore = tcgetattr(fd_, &modesBefore) == 0;
    screen_ = output_.stream() != nullptr ? newterm(nullptr, output_.stream(), input) : nullptr;
    if (screen_ == nullptr) {
        const char* type = std::getenv("TERM");
        throw DisplayUnavailable(std::string("no se puede usar la terminal (TERM=") +
                                  (type != nullptr ? type : "") + ")");
    }

    // ncurses took the modes it found as the ones to give back; those may
    // already be the keyboard's. Make them the terminal's own, and the
    // keyboard's with ncurses' output settings the program's. (newterm also
    // turns the signal keys on again, which the keyboard wants off.)
    termios programModes;
    if (tcgetattr(fd_, &programModes) == 0) {
        if (haveModesBefore) {
            const tcflag_t outputSettings = programModes.c_oflag;
            programModes = modesBefore;
            programModes.c_oflag = outputSettings;
        }
        tcsetattr(fd_, TCSANOW, &programModes);
        programModes_ = programModes;
        haveProgramModes_ = true;
    }
    // From here on ncurses writes into the output's pipe, and every change of
    // the terminal's modes is the display's own: ncurses' descriptor is no
    // longer the terminal, so its own mode changes (at endwin, after a
    // suspension) come to nothing.
    output_.capture();
    signals::setScreenDescriptor(output_.descriptor());

    // The keyboard reads the input itself: ncurses must neither read it nor
    // cut a screen update short because keys are waiting.
    typeahead(-1);
    unicode_ = localeIsUtf8();
    setUpColours();
    curs_set(0);
    const TerminalSize size = terminalSize(fd_).value_or(TerminalSize{LINES, COLS});
    state_.resize(size.columns, size.lines);
    // While the window is too small at start, the notice stands on the
    // alternate screen, which a user who gives up gets back from as it was.
    if (state_.noticeShown()) {
        mainScreenPending_ = true;
    } else {
        keepMainScreen();
    }
    choosePairZero();
}

TerminalDisplay::~TerminalDisplay() {
    if (screen_ == nullptr) {
        return;
    }
    if (!state_.finished()) {
        usePairZero(false);
        endwin();
        output_.send();
        tcsetattr(fd_, TCSANOW, &foundModes_);
        signals::setScreenDescriptor(-1);
    }
    output_.discard();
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
    if (plan.palette == colour_plan::Palette::sixteenColours) {
        // The dialogue's colours, bright white on blue, are colours alone.
        const colour_plan::CellStyle& main = plan.styles[0x1F];
        for (const colour_plan::PairDefinition& definition : plan.pairs) {
            if (definition.pair == main.pair && !main.bold && !main.reverse && !main.blink) {
                mainPair_ = definition.pair;
                mainForeground_ = definition.foreground;
                mainBackground_ = definition.background;
            }
        }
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

void TerminalDisplay::choosePairZero() {
    // Only where the picture covers the whole window: ncurses clears with
    // pair 0, which would paint the rest of a larger window, and the notice's
    // window, in the dialogue's blue.
    usePairZero(mainPair_ != 0 && state_.lines() == neededLines && state_.columns() == neededColumns);
}

// ncurses ends every update in the colours of pair 0 and starts the next from
// there. With the dialogue's main colours as pair 0, an update that changes
// only cells in them (an echoed key) needs no colour change at all.
void TerminalDisplay::usePairZero(bool wanted) {
    if (wanted == pairZeroInUse_) {
        return;
    }
    assume_default_colors(wanted ? mainForeground_ : -1, wanted ? mainBackground_ : -1);
    pairZeroInUse_ = wanted;
    // ncurses believes the terminal is in pair 0's colours, whose meaning
    // has just changed: make it so, and draw everything anew in them.
    std::string colours;
    appendCapability(colours, exit_attribute_mode);
    if (wanted) {
        appendCapability(colours, tiparm(set_a_foreground, mainForeground_));
        appendCapability(colours, tiparm(set_a_background, mainBackground_));
    } else {
        appendCapability(colours, orig_pair);
    }
    output_.add(colours);
    clearok(curscr, TRUE);
    drawnValid_ = false;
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
        output_.add(switchBack);
        // The terminal cleared its own screen in its own colours, not in
        // those of pair 0 when they are the dialogue's.
        if (pairZeroInUse_) {
            clearok(curscr, TRUE);
        }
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
    // ncurses flushes its output after every cursor move until it has once
    // been ended and resumed; once resumed, it writes each update at its end.
    endwin();
    doupdate();
}

void TerminalDisplay::show(const ScreenBuffer& cells, ScreenPosition cursor, bool cursorVisible) {
    if (state_.finished()) {
        return;
    }
    state_.take(cells, cursor, cursorVisible);
    paint();
}

void TerminalDisplay::followResize() {
    if (!state_.finished()) {
        adoptTerminalSize();
        paint();
    }
}

void TerminalDisplay::giveBackForStop() {
    if (state_.finished()) {
        return;
    }
    usePairZero(false);
    output_.add(leavingBytes(false));
    output_.send();
    tcsetattr(fd_, TCSANOW, &foundModes_);
    drawnValid_ = false;
}

void TerminalDisplay::resumeAfterStop() {
    if (state_.finished()) {
        return;
    }
    // The shell has set its own modes and written its lines over the
    // picture: the program's modes again, and the whole picture anew, in the
    // size the window has now.
    if (haveProgramModes_) {
        tcsetattr(fd_, TCSANOW, &programModes_);
    }
    adoptTerminalSize();
    // ncurses believes the cursor is still as it left it.
    std::string cursorMode;
    appendCapability(cursorMode, cursorShown_ ? cursor_normal : cursor_invisible);
    output_.add(cursorMode);
    paint();
}

void TerminalDisplay::finish(const ScreenBuffer& cells, ScreenPosition cursor) {
    if (state_.finished()) {
        return;
    }
    // The last picture stays on the terminal: what fits of it says more
    // than the notice.
    if (state_.noticeShown()) {
        drawnValid_ = false;
    }
    state_.takeLast(cells, cursor);
    paint();
    giveBack();
}

void TerminalDisplay::adoptTerminalSize() {
    const std::optional<TerminalSize> size = terminalSize(fd_);
    if (!size) {
        return;
    }
    state_.resize(size->columns, size->lines);
    if (size->lines > 0 && size->columns > 0) {
        resizeterm(size->lines, size->columns);
    }
    choosePairZero();
    // The terminal may have moved or dropped what it showed: draw it all anew.
    clearok(curscr, TRUE);
    drawnValid_ = false;
}

void TerminalDisplay::paint() {
    if (state_.noticeShown()) {
        paintNotice();
        return;
    }
    if (!state_.havePicture()) {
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
            const Cell& cell = state_.cells().at(line, column);
            if (!drawnValid_ || !(cell == drawn_.at(line, column))) {
                putCell(line, column, cell);
            }
        }
    }
    drawn_ = state_.cells();
    drawnValid_ = true;
    setCursorVisible(state_.cursorVisible());
    if (state_.cursorVisible()) {
        wmove(stdscr, state_.cursor().line - 1, state_.cursor().column - 1);
    }
    wnoutrefresh(stdscr);
    doupdate();
    output_.send();
}

void TerminalDisplay::showNotice() {
    if (state_.noticeShown()) {
        paintNotice();
    }
}

void TerminalDisplay::paintNotice() {
    const std::string notice = state_.notice();
    werase(stdscr);
    mvwaddnstr(stdscr, 0, 0, notice.c_str(), std::min<int>(static_cast<int>(notice.size()), COLS));
    setCursorVisible(false);
    wnoutrefresh(stdscr);
    doupdate();
    output_.send();
    drawnValid_ = false;
}

void TerminalDisplay::putCell(int line, int column, const Cell& cell) {
    const CellStyle& style = styles_[cell.attribute];
    const short pair = pairZeroInUse_ && style.pair == mainPair_ ? short{0} : style.pair;
    if (unicode_) {
        const wchar_t text[2] = {static_cast<wchar_t>(unicodeGlyph(cell.character)), L'\0'};
        cchar_t wide;
        setcchar(&wide, text, static_cast<attr_t>(style.attributes), pair, nullptr);
        mvwadd_wch(stdscr, line - 1, column - 1, &wide);
        return;
    }
    const NarrowGlyph glyph = narrowGlyph(cell.character);
    const chtype character = glyph.lineDrawing != 0
                                 ? NCURSES_ACS(glyph.lineDrawing)
                                 : static_cast<chtype>(static_cast<unsigned char>(glyph.ascii));
    mvwaddch(stdscr, line - 1, column - 1,
             character | static_cast<chtype>(style.attributes) | COLOR_PAIR(pair));
}

void TerminalDisplay::setCursorVisible(bool visible) {
    if (visible != cursorShown_) {
        curs_set(visible ? 1 : 0);
        cursorShown_ = visible;
    }
}

void TerminalDisplay::giveBack() {
    // The terminal's own colours before endwin, which leaves the terminal in
    // those of pair 0.
    usePairZero(false);
    endwin();
    output_.add(leavingBytes(true));
    output_.send();
    tcsetattr(fd_, TCSANOW, &foundModes_);
    signals::setScreenDescriptor(-1);
}

std::string TerminalDisplay::leavingBytes(bool scrollWhereFull) const {
    // The picture stays. What the shell writes next starts at column 1 of a
    // fresh line below it: the line under the picture's last line, or, when
    // the picture fills the window, the bottom line after a scroll by one.
    const int windowLines = std::max(1, state_.lines());
    const int lastLine = std::min(ScreenBuffer::lines, windowLines);
    const bool scroll = scrollWhereFull && lastLine == windowLines;
    const int freshLine = lastLine == windowLines ? lastLine : lastLine + 1;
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
    return reset;
}
