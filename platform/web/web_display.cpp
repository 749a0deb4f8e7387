/*
 * Flattens the console's cells into one array of code points and one of attributes, and hands both
 * to the page with the cursor.
 */
#include "platform/web/web_display.h"

#include "console/cp437.h"
#include "platform/web/web_host.h"

void WebDisplay::show(const ScreenBuffer& cells, ScreenPosition cursor, bool cursorVisible) {
    std::size_t i = 0;
    for (int line = 1; line <= ScreenBuffer::lines; ++line) {
        for (int column = 1; column <= ScreenBuffer::columns; ++column, ++i) {
            const Cell& cell = cells.at(line, column);
            glyphs_[i] = static_cast<std::uint32_t>(unicodeGlyph(cell.character));
            attributes_[i] = cell.attribute;
        }
    }
    web_host::show(glyphs_, attributes_, cursor.line, cursor.column, cursorVisible);
}

void WebDisplay::setBorder(int colour) { web_host::setBorder(colour); }

// The end gives the border back as a VGA display's end does: black.
void WebDisplay::finish(const ScreenBuffer& cells, ScreenPosition cursor) {
    show(cells, cursor, true);
    web_host::setBorder(0);
}
