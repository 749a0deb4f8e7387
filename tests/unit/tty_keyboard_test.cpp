#include "platform/tty_keyboard.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string_view>
#include <thread>

namespace {

struct Pipe {
    Pipe() {
        if (pipe(ends) != 0) ends[0] = ends[1] = -1;
    }
    ~Pipe() {
        close(ends[0]);
        close(ends[1]);
    }
    int ends[2];
};

// The keyboard reading a pipe, as in batch use; what the test writes into the
// pipe is what was typed.
struct KeyboardOnAPipe : ::testing::Test {
    void type(std::string_view bytes) {
        ASSERT_EQ(write(typed.ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    Pipe typed;
    Pipe wake;
    BreakFlag breakFlag;
    TtyKeyboard keyboard{typed.ends[0], wake.ends[0], breakFlag};
};

TEST_F(KeyboardOnAPipe, TheLookQueuesTheKeysAndFindsTheBreakKeyAfterThem) {
    type("ab");
    keyboard.lookForBreakNow();
    EXPECT_FALSE(breakFlag.requested());
    EXPECT_TRUE(keyboard.keyPending());

    type("c\x1c");
    keyboard.lookForBreakNow();
    EXPECT_TRUE(breakFlag.requested());
    // The break comes first; the keys before it wait until it discards them.
    EXPECT_EQ(keyboard.waitKey(), std::nullopt);
    keyboard.discardTypeAhead();
    breakFlag.clear();
    EXPECT_FALSE(keyboard.keyPending());
}

TEST_F(KeyboardOnAPipe, TheLookLeavesTheKeysInTheirOrder) {
    type("12");
    keyboard.lookForBreakNow();
    type("3\r");
    EXPECT_EQ(keyboard.waitKey(), keys::printable('1'));
    EXPECT_EQ(keyboard.waitKey(), keys::printable('2'));
    EXPECT_EQ(keyboard.waitKey(), keys::printable('3'));
    EXPECT_EQ(keyboard.waitKey(), keys::enter);
    EXPECT_FALSE(breakFlag.requested());
}

// The look at every write is rationed: after a look, the next asks read
// neither the clock nor the input; once the interval has passed, the next
// ask that reads the clock looks again.
TEST_F(KeyboardOnAPipe, TheLookAtEveryWriteIsRationed) {
    keyboard.lookForBreak();  // the first ask looks
    type("\x1c");
    for (int ask = 1; ask < TtyKeyboard::asksPerClockRead; ++ask) {
        keyboard.lookForBreak();
        EXPECT_FALSE(breakFlag.requested()) << "ask " << ask;
    }
    std::this_thread::sleep_for(TtyKeyboard::breakLookInterval * 10);
    keyboard.lookForBreak();
    EXPECT_TRUE(breakFlag.requested());
}

TEST_F(KeyboardOnAPipe, TheLookServesAWakeThroughItsHandler) {
    int wakes = 0;
    keyboard.setWakeHandler([&] { ++wakes; });
    ASSERT_EQ(write(wake.ends[1], "", 1), 1);
    keyboard.lookForBreakNow();
    EXPECT_EQ(wakes, 1);
    keyboard.lookForBreakNow();
    EXPECT_EQ(wakes, 1);
}

}  // namespace
