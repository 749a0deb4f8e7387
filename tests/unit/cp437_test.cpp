/*
 * Checks how a code page 437 byte is turned into a Unicode character, a plain ASCII fallback and
 * UTF-8 text. A hand-written table pins chosen bytes, while loops hold printable ASCII to itself
 * and make sure that no byte lacks a glyph or a printable fallback. A wrong entry for a byte
 * outside the table and outside ASCII can therefore still pass, unless it is empty.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct GlyphRow {
    std::uint8_t byte;
    char32_t unicode;
    // The ASCII fallback, then the code terminfo's acsc gives the same shape (l is an upper left
    // corner), or 0. Single and double frames share codes: 0xC9 and 0xDA both expect + and l.
    NarrowGlyph narrow;
};

// The frame pieces of the program's boxes, the Spanish letters and a few
// others, as a PC shows them.
const GlyphRow rows[] = {
    {0xC9, U'\u2554', {'+', 'l'}},  // double upper left corner
    {0xCD, U'\u2550', {'-', 'q'}},  // double horizontal line
    {0xBB, U'\u2557', {'+', 'k'}},  // double upper right corner
    {0xBA, U'\u2551', {'|', 'x'}},  // double vertical line
    {0xC8, U'\u255A', {'+', 'm'}},  // double lower left corner
    {0xBC, U'\u255D', {'+', 'j'}},  // double lower right corner
    {0xDA, U'\u250C', {'+', 'l'}},
    {0xC4, U'\u2500', {'-', 'q'}},
    {0xBF, U'\u2510', {'+', 'k'}},
    {0xB3, U'\u2502', {'|', 'x'}},
    {0xC3, U'\u251C', {'+', 't'}},
    {0xB4, U'\u2524', {'+', 'u'}},
    {0xC0, U'\u2514', {'+', 'm'}},
    {0xD9, U'\u2518', {'+', 'j'}},
    {0xC5, U'\u253C', {'+', 'n'}},
    {0xA0, U'\u00E1', {'a', 0}},
    {0xA1, U'\u00ED', {'i', 0}},
    {0xA2, U'\u00F3', {'o', 0}},
    {0xA3, U'\u00FA', {'u', 0}},
    {0xA4, U'\u00F1', {'n', 0}},
    {0xA5, U'\u00D1', {'N', 0}},
    {0x82, U'\u00E9', {'e', 0}},
    {0x90, U'\u00C9', {'E', 0}},
    {0x81, U'\u00FC', {'u', 0}},
    {0xA8, U'\u00BF', {'?', 0}},
    {0xAD, U'\u00A1', {'!', 0}},
    {0xA7, U'\u00BA', {'o', 0}},
    {0xB0, U'\u2591', {'#', 'a'}},
    {0xDB, U'\u2588', {'#', '0'}},
    {0xF8, U'\u00B0', {'o', 'f'}},
    {0xF1, U'\u00B1', {'+', 'g'}},
    {0xE1, U'\u00DF', {'s', 0}},
    {0xFF, U'\u00A0', {' ', 0}},
    {0x00, U' ', {' ', 0}},
    {0x01, U'\u263A', {'?', 0}},
    {0x1A, U'\u2192', {'>', '+'}},
    {0x7F, U'\u2302', {'?', 0}},
};

TEST(Cp437, GlyphTable) {
    for (const GlyphRow& row : rows) {
        // As an int the trace shows a number; a std::uint8_t would be printed as a character.
        SCOPED_TRACE(static_cast<int>(row.byte));
        EXPECT_EQ(unicodeGlyph(row.byte), row.unicode);
        EXPECT_EQ(narrowGlyph(row.byte), row.narrow);
    }
}

TEST(Cp437, PrintableAsciiIsItself) {
    for (int byte = 0x20; byte <= 0x7E; ++byte) {
        SCOPED_TRACE(byte);
        const auto b = static_cast<std::uint8_t>(byte);
        EXPECT_EQ(unicodeGlyph(b), static_cast<char32_t>(byte));
        // The outer parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        EXPECT_EQ(narrowGlyph(b), (NarrowGlyph{static_cast<char>(byte), 0}));
    }
}

TEST(Cp437, EveryByteHasAGlyphAndAPlainFallback) {
    // The counter is an int because a std::uint8_t wraps from 255 to 0 and the loop would not end.
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const auto b = static_cast<std::uint8_t>(byte);
        EXPECT_NE(unicodeGlyph(b), 0u);
        const NarrowGlyph narrow = narrowGlyph(b);
        EXPECT_TRUE(narrow.ascii >= 0x20 && narrow.ascii <= 0x7E);
    }
}

TEST(Cp437, Utf8OfGlyphs) {
    struct Row {
        std::uint8_t byte;
        std::string utf8;
    };
    const Row utf8Rows[] = {
        {'A', "A"}, {0xA2, "\xC3\xB3"}, {0xC9, "\xE2\x95\x94"}, {0x9E, "\xE2\x82\xA7"}, {0x00, " "},
    };
    for (const Row& row : utf8Rows) {
        SCOPED_TRACE(static_cast<int>(row.byte));
        // Starting with text shows that the glyph is appended and what was there is kept.
        std::string text = "x";
        appendUtf8Glyph(text, row.byte);
        EXPECT_EQ(text, "x" + row.utf8);
    }
}

}  // namespace
