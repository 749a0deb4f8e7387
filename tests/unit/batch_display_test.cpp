#include "platform/unix/batch_display.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

namespace {

// A last screen that cannot be written is told with the system's reason;
// one that can leaves no error.
TEST(BatchDisplay, WriteFailureIsKeptWithItsReason) {
    ScreenBuffer cells;
    cells.at(1, 1) = Cell{static_cast<std::uint8_t>('F'), 0x1F};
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
