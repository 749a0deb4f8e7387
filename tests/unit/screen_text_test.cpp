/*
 * Checks that screenText turns a buffer of one-byte cells into UTF-8 lines, dropping trailing
 * blanks on a line and empty lines after the last written one.
 */
#include "platform/screen_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

void put(ScreenBuffer& cells, int line, int column, const std::string& bytes) {
    for (char byte : bytes) {
        cells.at(line, column++) = Cell{static_cast<std::uint8_t>(byte), 0x1F};
    }
}

TEST(ScreenText, BlankScreenIsNoText) { EXPECT_EQ(screenText(ScreenBuffer{}), ""); }

TEST(ScreenText, LinesWithoutTrailingBlanksOrTrailingEmptyLines) {
    ScreenBuffer cells;
    put(cells, 1, 1, "\xC9\xCD\xBB");
    put(cells, 3, 5, "Inversi\xA2n  ");
    EXPECT_EQ(screenText(cells), "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n\n    Inversi\xC3\xB3n\n");
}

TEST(ScreenText, BottomLineAndLastColumnAreKept) {
    ScreenBuffer cells;
    // Cells count from 1, so 24 line ends and 79 blanks come before the x.
    put(cells, 25, 80, "x");
    const std::string text = screenText(cells);
    EXPECT_EQ(text, std::string(24, '\n') + std::string(79, ' ') + "x\n");
}

}  // namespace
