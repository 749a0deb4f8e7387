/*
 * Keeps a libvterm terminal in memory, feeds it a program's bytes and reads back cells, colours
 * and the cursor. While it parses, libvterm calls back into the object with answers to queries,
 * handed on to the reply function, and with changes of cursor visibility. The cell readers go
 * through cellAt(), which checks the range and turns positions counted from 1 into libvterm's,
 * counted from 0. Expected PC colours and colours read from cells both end up as terminal palette
 * numbers, so tests can compare them directly.
 */
#include "terminal_screen.h"

#include <array>
#include <stdexcept>

namespace e2e {

int pcToAnsi(int pcColor) {
    // Swaps bits 0 and 2, blue and red. PC 12 is 4 plus the bright bit: entry 4 is 1, plus 8 gives
    // 9, bright red.
    static constexpr std::array<int, 8> ansiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};
    return ansiOfPc[static_cast<std::size_t>(pcColor & 7)] + (pcColor & 8);
}

CellColors pcColors(int pcForeground, int pcBackground) {
    return CellColors{.fg = pcToAnsi(pcForeground), .bg = pcToAnsi(pcBackground)};
}

void PrintTo(const CellColors& colors, std::ostream* out) {
    *out << "{fg " << colors.fg << ", bg " << colors.bg << (colors.bold ? ", bold" : "")
         << (colors.blink ? ", blink" : "") << (colors.reverse ? ", reverse" : "") << "}";
}

void appendUtf8(std::string& out, char32_t c) {
    const auto add = [&out](unsigned value) { out.push_back(static_cast<char>(value)); };
    const auto code = static_cast<unsigned>(c);
    if (code < 0x80) {
        add(code);
    } else if (code < 0x800) {
        add(0xC0 | (code >> 6));
        add(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // U+2500 takes this branch and becomes E2 94 80: the top 4 bits, then two groups of 6.
        add(0xE0 | (code >> 12));
        add(0x80 | ((code >> 6) & 0x3F));
        add(0x80 | (code & 0x3F));
    } else {
        add(0xF0 | (code >> 18));
        add(0x80 | ((code >> 12) & 0x3F));
        add(0x80 | ((code >> 6) & 0x3F));
        add(0x80 | (code & 0x3F));
    }
}

TerminalScreen::TerminalScreen(int rows, int cols) : rows_(rows), cols_(cols) {
    vterm_ = vterm_new(rows, cols);
    vterm_set_utf8(vterm_, 1);
    // libvterm keeps this pointer to the object, which therefore must stay where it is; copying is
    // deleted.
    vterm_output_set_callback(
        vterm_,
        [](const char* bytes, size_t length, void* user) {
            auto* self = static_cast<TerminalScreen*>(user);
            if (self->reply_) self->reply_(std::string_view(bytes, length));
        },
        this);
    screen_ = vterm_obtain_screen(vterm_);
    state_ = vterm_obtain_state(vterm_);
    // An xterm has an alternate screen; a program that leaves it at its end
    // takes its last screen with it, and the tests must see that.
    vterm_screen_enable_altscreen(screen_, 1);
    callbacks_.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<TerminalScreen*>(user)->cursorVisible_ = value->boolean != 0;
        return 1;
    };
    // libvterm keeps the address of the callbacks, so they are a member and not a local. They are
    // set before the reset so that property changes it makes are seen.
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
    // Bold stays bold: colour indices are reported as the program sent them.
    vterm_state_set_bold_highbright(state_, 0);
}

// The screen and the state belong to the VTerm and go with it.
TerminalScreen::~TerminalScreen() { vterm_free(vterm_); }

void TerminalScreen::feed(std::string_view bytes) { vterm_input_write(vterm_, bytes.data(), bytes.size()); }

void TerminalScreen::resize(int rows, int cols) {
    vterm_set_size(vterm_, rows, cols);
    rows_ = rows;
    cols_ = cols;
}

std::string TerminalScreen::lineText(int line, Trim trim) const {
    std::string text;
    for (int col = 1; col <= cols_; ++col) {
        const VTermScreenCell cell = cellAt(line, col);
        // A cell never written holds 0; a blank in its place keeps the columns after it aligned.
        if (cell.chars[0] == 0) {
            text.push_back(' ');
        } else {
            for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
                appendUtf8(text, static_cast<char32_t>(cell.chars[i]));
            }
        }
        // A wide character fills two cells, and the second is skipped so that it adds nothing to
        // the text.
        if (cell.width > 1) col += cell.width - 1;
    }
    // On a line of blanks the search gives npos, and npos + 1 wraps to 0, so the whole text is
    // erased.
    if (trim == Trim::trailingBlanks) text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

char32_t TerminalScreen::cellChar(int line, int col) const {
    const VTermScreenCell cell = cellAt(line, col);
    return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
}

CellColors TerminalScreen::cellColors(int line, int col) const {
    const VTermScreenCell cell = cellAt(line, col);
    return CellColors{.fg = paletteIndex(cell.fg, false),
                      .bg = paletteIndex(cell.bg, true),
                      .bold = cell.attrs.bold != 0,
                      .blink = cell.attrs.blink != 0,
                      .reverse = cell.attrs.reverse != 0};
}

CursorState TerminalScreen::cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(state_, &position);
    return CursorState{.line = position.row + 1, .col = position.col + 1, .visible = cursorVisible_};
}

VTermScreenCell TerminalScreen::cellAt(int line, int col) const {
    if (line < 1 || line > rows_ || col < 1 || col > cols_) {
        throw std::out_of_range("cell " + std::to_string(line) + "," + std::to_string(col) + " is off the screen");
    }
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{.row = line - 1, .col = col - 1}, &cell);
    return cell;
}

int TerminalScreen::paletteIndex(const VTermColor& color, bool background) const {
    // Asked first because a default colour also carries a concrete value, which could match a
    // palette entry below.
    if (background ? VTERM_COLOR_IS_DEFAULT_BG(&color) : VTERM_COLOR_IS_DEFAULT_FG(&color)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&color)) return color.indexed.idx;
    // An RGB colour is reported as the lowest index with the same red, green and blue.
    for (int index = 0; index < 256; ++index) {
        VTermColor entry{};
        vterm_state_get_palette_color(state_, index, &entry);
        vterm_state_convert_color_to_rgb(state_, &entry);
        if (entry.rgb.red == color.rgb.red && entry.rgb.green == color.rgb.green && entry.rgb.blue == color.rgb.blue) {
            return index;
        }
    }
    return -2;
}

}  // namespace e2e
