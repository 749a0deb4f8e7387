#pragma once

#include <cstdint>
#include <string>

// How a code page 437 byte looks on a terminal.

// The Unicode character of the byte's PC glyph. Byte 00h, which the PC shows
// as an empty cell, is the blank.
char32_t unicodeGlyph(std::uint8_t byte);

// Appends the byte's glyph to `text` in UTF-8.
void appendUtf8Glyph(std::string& text, std::uint8_t byte);

// The glyph for a terminal that cannot show Unicode: a line-drawing character
// of the terminal's own set where the PC glyph is a frame piece, a block or a
// symbol that set has (double lines become single ones), else a plain ASCII
// character (accented letters lose their accents).
struct NarrowGlyph {
    char ascii = '?';
    // The VT100 line-drawing code ('q' for the horizontal line, 'l' for the
    // upper left corner, ...), or 0 when the ASCII character is meant.
    char lineDrawing = 0;
    friend bool operator==(const NarrowGlyph&, const NarrowGlyph&) = default;
};

NarrowGlyph narrowGlyph(std::uint8_t byte);
