/*
 * Checks how consoleAttribute() turns a PC attribute byte into console colour bits: chosen cases
 * without bit 7, chosen cases with it, and then all 256 values against one rule, the low seven
 * bits unchanged and bit 7 dropped.
 */
#include "platform/windows/console_attribute.h"

#include <gtest/gtest.h>

namespace {

struct AttributeCase {
    std::uint8_t pc;
    WORD console;
};

TEST(ConsoleAttribute, ColourBitsAreTheConsolesOneForOne) {
    const AttributeCase cases[] = {
        {0x07, FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE},
        {0x1F, FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE | FOREGROUND_INTENSITY | BACKGROUND_BLUE},
        {0x00, 0},
        {0x01, FOREGROUND_BLUE},
        {0x02, FOREGROUND_GREEN},
        {0x04, FOREGROUND_RED},
        {0x08, FOREGROUND_INTENSITY},
        {0x10, BACKGROUND_BLUE},
        {0x20, BACKGROUND_GREEN},
        {0x40, BACKGROUND_RED},
        {0x4E, BACKGROUND_RED | FOREGROUND_INTENSITY | FOREGROUND_RED | FOREGROUND_GREEN},
        {0x70, BACKGROUND_RED | BACKGROUND_GREEN | BACKGROUND_BLUE},
    };
    for (const AttributeCase& c : cases) {
        // int() makes the message show a number; a std::uint8_t would be streamed as a character.
        EXPECT_EQ(consoleAttribute(c.pc), c.console) << "attribute " << int(c.pc);
    }
}

TEST(ConsoleAttribute, BlinkIsDrawnWithoutBrightBackground) {
    const AttributeCase cases[] = {
        {0x80, 0},
        {0x9F, FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE | FOREGROUND_INTENSITY | BACKGROUND_BLUE},
        {0x87, FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE},
        {0xFF, 0x7F},
    };
    for (const AttributeCase& c : cases) {
        EXPECT_EQ(consoleAttribute(c.pc), c.console) << "attribute " << int(c.pc);
        // BACKGROUND_INTENSITY is 80h, the same bit as blink, so a byte passed on whole would turn
        // blink into a bright background. 9Fh must become 1Fh.
        EXPECT_EQ(consoleAttribute(c.pc) & BACKGROUND_INTENSITY, 0);
    }
}

TEST(ConsoleAttribute, EveryAttributeKeepsItsLowSevenBits) {
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the
    // loop.
    for (int pc = 0; pc < 256; ++pc) {
        EXPECT_EQ(consoleAttribute(static_cast<std::uint8_t>(pc)), pc & 0x7F) << "attribute " << pc;
    }
}

}  // namespace
