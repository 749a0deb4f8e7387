/*
 * Works out the bytes that would draw a screen picture, whole or only where it differs from the
 * one before, with a tally of what they are spent on. RendererState models the terminal after the
 * bytes so far: cursor place, pending wrap, colours and cursor visibility. The functions that
 * write a cell, erase a line's tail or place the cursor read it to leave out sequences that would
 * change nothing, then update it. The caller must therefore hand in a state that matches the
 * terminal, and pass the same state on to the next repaint.
 */
#include "repaint_bytes.h"

#include "terminal_session.h"

#include <stdexcept>
#include <vector>

namespace bench {
namespace {

// Index -1 is the default colour, 0 to 7 the basic codes, 8 to 15 the bright ones and the rest the
// 256-colour form: foreground 12 gives 90 + 12 - 8 = 94.
std::string colorParameter(int index, bool background) {
    if (index == -2) throw std::invalid_argument("a colour outside the palette has no SGR here");
    if (index == -1) return background ? "49" : "39";
    if (index < 8) return std::to_string((background ? 40 : 30) + index);
    if (index < 16) return std::to_string((background ? 100 : 90) + index - 8);
    return std::string(background ? "48;5;" : "38;5;") + std::to_string(index);
}

std::string sequenceOf(const std::vector<std::string>& parameters) {
    std::string text = "\x1b[";
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i > 0) text += ';';
        text += parameters[i];
    }
    return text + 'm';
}

void onOff(std::vector<std::string>& parameters, bool from, bool to, const char* on, const char* off) {
    if (from != to) parameters.emplace_back(to ? on : off);
}

// Where the next glyph lands without a cursor move; line 0 when the next
// glyph would scroll the screen.
struct Place {
    int line;
    int col;
};

Place nextGlyphPlace(const RendererState& state, int rows) {
    if (!state.pendingWrap) return {state.line, state.col};
    if (state.line < rows) return {state.line + 1, 1};
    return {0, 0};
}

void writeCell(RepaintBytes& out, RendererState& state, const ScreenPicture& picture, int line, int col) {
    const Place next = nextGlyphPlace(state, picture.rows);
    if (next.line != line || next.col != col) {
        const std::string move = cursorAddress(line, col);
        out.text += move;
        out.moves += move.size();
    }
    const PictureCell& cell = picture.at(line, col);
    const std::string sgr = colorChange(state.colors, cell.colors);
    out.text += sgr;
    out.colors += sgr.size();
    const std::size_t before = out.text.size();
    e2e::appendUtf8(out.text, cell.glyph);
    out.glyphs += out.text.size() - before;
    state.colors = cell.colors;
    state.line = line;
    if (col < picture.cols) {
        state.col = col + 1;
        state.pendingWrap = false;
    } else {
        state.col = col;
        state.pendingWrap = true;
    }
}

// The cells from this one to the end of the line are all blanks in one
// colour: an erase to the line's end in that colour draws them.
bool blankToLineEnd(const ScreenPicture& picture, int line, int col) {
    const PictureCell& first = picture.at(line, col);
    if (first.glyph != U' ') return false;
    for (int next = col + 1; next <= picture.cols; ++next) {
        if (!(picture.at(line, next) == first)) return false;
    }
    return true;
}

bool cursorStandsAt(const RendererState& state, int line, int col) {
    return !state.pendingWrap && state.line == line && state.col == col;
}

// The bytes of an erase from this cell, the cursor address included.
std::size_t eraseCost(const RendererState& state, int line, int col) {
    // The 3 is the length of ESC [K. The colour change is left out, since writing the first cell
    // instead would need the same one.
    return 3 + (cursorStandsAt(state, line, col) ? 0 : cursorAddress(line, col).size());
}

// The changed cells from this one to the end of the line: at least one byte
// each when written instead.
std::size_t changedCells(const ScreenPicture& before, const ScreenPicture& after, int line, int col) {
    std::size_t count = 0;
    for (int next = col; next <= after.cols; ++next) {
        if (!(before.at(line, next) == after.at(line, next))) ++count;
    }
    return count;
}

void eraseToLineEnd(RepaintBytes& out, RendererState& state, const ScreenPicture& picture, int line, int col) {
    // An erase starts at the cursor itself. After a glyph in the last column
    // the cursor still stands on that column, so only an address brings it
    // to this cell then.
    if (!cursorStandsAt(state, line, col)) {
        const std::string move = cursorAddress(line, col);
        out.text += move;
        out.moves += move.size();
    }
    const std::string sgr = colorChange(state.colors, picture.at(line, col).colors);
    out.text += sgr;
    out.colors += sgr.size();
    static constexpr std::string_view erase = "\x1b[K";
    out.text += erase;
    out.erases += erase.size();
    state.colors = picture.at(line, col).colors;
    state.line = line;
    state.col = col;
    state.pendingWrap = false;
}

void placeCursor(RepaintBytes& out, RendererState& state, const e2e::CursorState& wanted) {
    const std::size_t before = out.text.size();
    // A hidden cursor is left where it is. With a wrap pending the cursor still stands on the last
    // column, so a picture that wants it there gets no address and the wrap stays pending.
    if (wanted.visible && (state.line != wanted.line || state.col != wanted.col)) {
        out.text += cursorAddress(wanted.line, wanted.col);
        state.line = wanted.line;
        state.col = wanted.col;
        state.pendingWrap = false;
    }
    if (wanted.visible != state.cursorVisible) {
        out.text += wanted.visible ? "\x1b[?25h" : "\x1b[?25l";
        state.cursorVisible = wanted.visible;
    }
    out.cursor += out.text.size() - before;
}

}  // namespace

RepaintBytes& RepaintBytes::operator+=(const RepaintBytes& more) {
    // The text is appended, so repaints must be added in the order they are sent.
    text += more.text;
    glyphs += more.glyphs;
    moves += more.moves;
    colors += more.colors;
    erases += more.erases;
    cursor += more.cursor;
    return *this;
}

// Builds two sequences, one with only the differences and one that resets and sets all anew, and
// returns the shorter, the differences on a tie. Dropping bold, blink and reverse at once takes 11
// bytes as ESC [22;25;27m but 3 as ESC [m; going from colour 1 to colour 2 with bold kept takes 5
// against 9.
std::string colorChange(const e2e::CellColors& from, const e2e::CellColors& to) {
    // Without this return the empty list of changes would become ESC [m, which resets every
    // attribute.
    if (from == to) return {};
    std::vector<std::string> changes;
    onOff(changes, from.bold, to.bold, "1", "22");
    onOff(changes, from.blink, to.blink, "5", "25");
    onOff(changes, from.reverse, to.reverse, "7", "27");
    if (from.fg != to.fg) changes.push_back(colorParameter(to.fg, false));
    if (from.bg != to.bg) changes.push_back(colorParameter(to.bg, true));

    std::vector<std::string> reset = {"0"};
    if (to.bold) reset.emplace_back("1");
    if (to.blink) reset.emplace_back("5");
    if (to.reverse) reset.emplace_back("7");
    if (to.fg != -1) reset.push_back(colorParameter(to.fg, false));
    if (to.bg != -1) reset.push_back(colorParameter(to.bg, true));
    const std::string resetText = reset.size() == 1 ? std::string("\x1b[m") : sequenceOf(reset);
    const std::string changeText = sequenceOf(changes);
    return changeText.size() <= resetText.size() ? changeText : resetText;
}

std::string cursorAddress(int line, int col) {
    return "\x1b[" + std::to_string(line) + ";" + std::to_string(col) + "H";
}

RepaintBytes fullRepaint(const ScreenPicture& picture, RendererState& state) {
    RepaintBytes out;
    // From here each cell follows the one before by itself, line ends included through the pending
    // wrap, so these three bytes stay the only move counted.
    out.text = "\x1b[H";
    out.moves = out.text.size();
    state.line = 1;
    state.col = 1;
    state.pendingWrap = false;
    for (int line = 1; line <= picture.rows; ++line) {
        for (int col = 1; col <= picture.cols; ++col) writeCell(out, state, picture, line, col);
    }
    placeCursor(out, state, picture.cursor);
    return out;
}

RepaintBytes changedCellsRepaint(const ScreenPicture& before, const ScreenPicture& after, RendererState& state,
                                 BlankTails tails) {
    if (before.rows != after.rows || before.cols != after.cols) {
        throw std::invalid_argument("the pictures have different sizes");
    }
    RepaintBytes out;
    for (int line = 1; line <= after.rows; ++line) {
        for (int col = 1; col <= after.cols; ++col) {
            // A skipped cell leaves the state as it was, so the next changed cell gets an address
            // unless the cursor already stands there.
            if (before.at(line, col) == after.at(line, col)) continue;
            if (tails == BlankTails::erased && blankToLineEnd(after, line, col) &&
                eraseCost(state, line, col) < changedCells(before, after, line, col)) {
                eraseToLineEnd(out, state, after, line, col);
                break;
            }
            writeCell(out, state, after, line, col);
        }
    }
    placeCursor(out, state, after.cursor);
    return out;
}

}  // namespace bench
