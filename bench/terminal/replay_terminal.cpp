/*
 * Runs terminal bytes through an in-memory libvterm terminal and reads the result back as a
 * ScreenPicture. The constructor sets up the emulator, feed() pushes bytes through its parser, and
 * picture() polls the cells and the cursor position. Cursor visibility takes another path:
 * libvterm reports it through a callback while bytes are parsed, and cursorVisible_ keeps it until
 * picture() is called. samePicture() then compares such a result with the wanted one.
 */
#include "replay_terminal.h"

#include <vterm.h>

#include <stdexcept>

namespace bench {
namespace {

// Gives -1 for the default colour, else the palette index. The default is a flag that libvterm
// sets beside the colour's RGB or indexed type, so it has to be tested first.
int indexOf(const VTermColor& color, bool background) {
    if (background ? VTERM_COLOR_IS_DEFAULT_BG(&color) : VTERM_COLOR_IS_DEFAULT_FG(&color)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&color)) return color.indexed.idx;
    return -2;  // the repaints send palette colours only
}

int onSetTermProp(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) *static_cast<bool*>(user) = value->boolean != 0;
    return 1;
}

// libvterm keeps the pointer to this table, not a copy, so the table must outlive every terminal.
const VTermScreenCallbacks callbacks = {.damage = nullptr,
                                        .moverect = nullptr,
                                        .movecursor = nullptr,
                                        .settermprop = &onSetTermProp,
                                        .bell = nullptr,
                                        .resize = nullptr,
                                        .sb_pushline = nullptr,
                                        .sb_popline = nullptr};

}  // namespace

ReplayTerminal::ReplayTerminal(int rows, int cols) : rows_(rows), cols_(cols) {
    vterm_ = vterm_new(rows, cols);
    if (vterm_ == nullptr) throw std::runtime_error("vterm_new failed");
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    state_ = vterm_obtain_state(vterm_);
    vterm_screen_enable_altscreen(screen_, 1);
    // Registered before the reset so that the cursor state the reset reports arrives too. libvterm
    // holds the address of cursorVisible_ from here on, so the object must not move.
    vterm_screen_set_callbacks(screen_, &callbacks, &cursorVisible_);
    vterm_screen_reset(screen_, 1);
    // Otherwise bold text in colour 1 would read back as colour 9.
    vterm_state_set_bold_highbright(state_, 0);
}

ReplayTerminal::~ReplayTerminal() { vterm_free(vterm_); }

void ReplayTerminal::feed(std::string_view bytes) { vterm_input_write(vterm_, bytes.data(), bytes.size()); }

ScreenPicture ReplayTerminal::picture() const {
    ScreenPicture picture = blankPicture(rows_, cols_);
    for (int line = 1; line <= rows_; ++line) {
        for (int col = 1; col <= cols_; ++col) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen_, VTermPos{.row = line - 1, .col = col - 1}, &cell);
            // libvterm gives 0 for a cell that holds no character; as a space, an erased cell
            // equals a written blank.
            picture.at(line, col) = PictureCell{
                .glyph = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]),
                .colors = e2e::CellColors{.fg = indexOf(cell.fg, false),
                                          .bg = indexOf(cell.bg, true),
                                          .bold = cell.attrs.bold != 0,
                                          .blink = cell.attrs.blink != 0,
                                          .reverse = cell.attrs.reverse != 0}};
        }
    }
    VTermPos position{};
    vterm_state_get_cursorpos(state_, &position);
    picture.cursor = e2e::CursorState{.line = position.row + 1, .col = position.col + 1, .visible = cursorVisible_};
    return picture;
}

bool samePicture(const ScreenPicture& shown, const ScreenPicture& wanted) {
    if (shown.cells != wanted.cells || shown.cursor.visible != wanted.cursor.visible) return false;
    return !wanted.cursor.visible || shown.cursor == wanted.cursor;
}

}  // namespace bench
