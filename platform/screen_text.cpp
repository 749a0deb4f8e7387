/*
 * Builds the text line by line, remembering where the last non-blank line ended so that the rest
 * can be cut off.
 */
#include "platform/screen_text.h"

#include "console/cp437.h"

std::string screenText(const ScreenBuffer& cells) {
    std::string text;
    std::size_t keptLength = 0;  // up to the last line that shows something
    for (int line = 1; line <= ScreenBuffer::lines; ++line) {
        std::string lineText;
        for (int column = 1; column <= ScreenBuffer::columns; ++column) {
            appendUtf8Glyph(lineText, cells.at(line, column).character);
        }
        // On a blank line the search gives npos, and npos + 1 wraps to 0, so everything is erased.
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
