/*
 * Renders the screen's cells as UTF-8 text and writes it out once, at the end. Trailing spaces and
 * trailing blank lines are dropped; blank lines between others stay.
 */
#include "platform/batch_display.h"

#include "platform/cp437.h"

#include <cerrno>

std::string screenText(const ScreenBuffer& cells) {
    std::string text;
    std::size_t keptLength = 0;  // up to the last line that shows something
    for (int line = 1; line <= ScreenBuffer::lines; ++line) {
        std::string lineText;
        for (int column = 1; column <= ScreenBuffer::columns; ++column) {
            appendUtf8Glyph(lineText, cells.at(line, column).character);
        }
        // On a blank line the search gives npos, and npos + 1 wraps to 0, which erases it all.
        lineText.erase(lineText.find_last_not_of(' ') + 1);
        text += lineText;
        text += '\n';
        if (!lineText.empty()) {
            keptLength = text.size();
        }
    }
    text.resize(keptLength);
    return text;
}

void BatchDisplay::finish(const ScreenBuffer& cells, ScreenPosition) {
    const std::string text = screenText(cells);
    // Cleared so that an older error is not taken for this write's; EIO stands in when none is
    // set.
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), output_) == text.size() &&
                         std::fflush(output_) == 0 && !std::ferror(output_);
    if (!written) {
        writeError_ = errno != 0 ? errno : EIO;
    }
}
