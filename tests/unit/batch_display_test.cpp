#include "platform/batch_display.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

namespace {

void put(ScreenBuffer& cells, int line, int column, const std::string& bytes) {
    for (char byte : bytes) {
        cells.at(line, column++) = Cell{static_cast<std::uint8_t>(byte), 0x1F};
    }
}

TEST(BatchDisplay, BlankScreenIsNoText) { EXPECT_EQ(screenText(ScreenBuffer{}), ""); }

TEST(BatchDisplay, LinesWithoutTrailingBlanksOrTrailingEmptyLines) {
    ScreenBuffer cells;
    put(cells, 1, 1, "\xC9\xCD\xBB");
    put(cells, 3, 5, "Inversi\xA2n  ");
    EXPECT_EQ(screenText(cells), "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n\n    Inversi\xC3\xB3n\n");
}

TEST(BatchDisplay, BottomLineAndLastColumnAreKept) {
    ScreenBuffer cells;
    put(cells, 25, 80, "x");
    const std::string text = screenText(cells);
    EXPECT_EQ(text, std::string(24, '\n') + std::string(79, ' ') + "x\n");
}

// A last screen that cannot be written is told with the system's reason;
// one that can leaves no error.
TEST(BatchDisplay, WriteFailureIsKeptWithItsReason) {
    ScreenBuffer cells;
    put(cells, 1, 1, "Fin");
    const struct {
        const char* path;
        int error;
    } cases[] = {{"/dev/full", ENOSPC}, {"/dev/null", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::FILE* output = std::fopen(c.path, "w");
        ASSERT_NE(output, nullptr);
        BatchDisplay display(output);
        display.finish(cells, ScreenPosition{1, 4});
        EXPECT_EQ(display.writeError(), c.error);
        std::fclose(output);
    }
}

}  // namespace
