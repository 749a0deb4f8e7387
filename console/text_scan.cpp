#include "console/text_scan.h"

namespace {

constexpr char blank = ' ';
constexpr char quote = '"';
constexpr char comma = ',';

void skipBlanks(InputLine& line) {
    while (!line.atEnd() && line.peek() == blank) {
        ++line.readPosition;
    }
}

// The read position stands on the opening quote. Without a closing quote the
// text runs to the end of the line.
Text scanQuoted(InputLine& line) {
    const std::size_t start = line.readPosition + 1;
    const std::size_t closing = line.characters.find(quote, start);
    if (closing == Text::npos) {
        line.readPosition = line.characters.size();
        return line.characters.substr(start);
    }
    Text text = line.characters.substr(start, closing - start);
    line.readPosition = closing + 1;
    skipBlanks(line);
    if (!line.atEnd() && line.peek() == comma) {
        ++line.readPosition;
    }
    return text;
}

// Everything up to the first comma belongs to the text, blanks and quotes
// included.
Text scanUnquoted(InputLine& line) {
    const std::size_t start = line.readPosition;
    const std::size_t separator = line.characters.find(comma, start);
    if (separator == Text::npos) {
        line.readPosition = line.characters.size();
        return line.characters.substr(start);
    }
    line.readPosition = separator + 1;
    return line.characters.substr(start, separator - start);
}

} // namespace

Text scanText(InputLine& line) {
    skipBlanks(line);
    if (line.atEnd()) {
        return {};
    }
    return line.peek() == quote ? scanQuoted(line) : scanUnquoted(line);
}
