#include "platform/unix/tty_keyboard.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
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

// In a stream of bytes nothing is typed ahead of the program: the break key
// acts when the reader reaches it, after the keys before it.
TEST_F(KeyboardOnAPipe, TheBreakKeyWaitsItsTurnBehindTheKeysBeforeIt) {
    type("ab");
    keyboard.lookForBreakNow();
    type("c\x1c" "d");
    keyboard.lookForBreakNow();
    EXPECT_FALSE(breakFlag.requested());
    EXPECT_EQ(keyboard.waitKey(), keys::printable('a'));
    EXPECT_EQ(keyboard.waitKey(), keys::printable('b'));
    EXPECT_EQ(keyboard.waitKey(), keys::printable('c'));
    EXPECT_FALSE(breakFlag.requested());
    EXPECT_EQ(keyboard.waitKey(), std::nullopt);
    EXPECT_TRUE(breakFlag.requested());
}

// A stream of bytes has no Esc timing: the rest of a sequence, however late,
// belongs to it, and CR LF is one Enter even split between two reads.
TEST_F(KeyboardOnAPipe, LateBytesMeanWhatTheyWouldAtOnce) {
    type("\x1b");
    EXPECT_FALSE(keyboard.keyPending());
    std::this_thread::sleep_for(KeyQueue::escapeTimeout * 2);
    EXPECT_FALSE(keyboard.keyPending());
    type("[D1\r");
    EXPECT_EQ(keyboard.waitKey(), keys::leftArrow);
    EXPECT_EQ(keyboard.waitKey(), keys::printable('1'));
    EXPECT_EQ(keyboard.waitKey(), keys::enter);
    type("\n2");
    EXPECT_EQ(keyboard.waitKey(), keys::printable('2'));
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

TEST_F(KeyboardOnAPipe, TheLookServesAWakeThroughItsHandler) {
    int wakes = 0;
    keyboard.setWakeHandler([&] { ++wakes; });
    ASSERT_EQ(write(wake.ends[1], "", 1), 1);
    keyboard.lookForBreakNow();
    EXPECT_EQ(wakes, 1);
    keyboard.lookForBreakNow();
    EXPECT_EQ(wakes, 1);
}

// The keyboard on a pseudo-terminal, as a user's terminal is: what the test
// writes to the master side is what was typed.
struct KeyboardOnATerminal : ::testing::Test {
    static int openMaster() {
        const int fd = posix_openpt(O_RDWR | O_NOCTTY);
        if (fd >= 0 && (grantpt(fd) != 0 || unlockpt(fd) != 0)) {
            close(fd);
            return -1;
        }
        return fd;
    }
    void type(std::string_view bytes) {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    ~KeyboardOnATerminal() override {
        close(slave);
        close(master);
    }

    int master = openMaster();
    int slave = master >= 0 ? open(ptsname(master), O_RDWR | O_NOCTTY) : -1;
    Pipe wake;
    BreakFlag breakFlag;
    TtyKeyboard keyboard{slave, wake.ends[0], breakFlag};
};

TEST_F(KeyboardOnATerminal, TheBreakKeyActsAheadOfTheKeysTypedBeforeIt) {
    ASSERT_GE(slave, 0);
    type("ab\x1c");
    EXPECT_EQ(keyboard.waitKey(), std::nullopt);
    EXPECT_TRUE(breakFlag.requested());
}

// The rest of an escape sequence read apart from its Esc, within the Esc
// timing, still makes one key; the look between the two reads does not yet
// take the Esc alone.
TEST_F(KeyboardOnATerminal, ASequenceSplitBetweenReadsIsOneKey) {
    ASSERT_GE(slave, 0);
    type("\x1b");
    pollfd typed{slave, POLLIN, 0};
    ASSERT_EQ(poll(&typed, 1, 5000), 1);
    EXPECT_FALSE(keyboard.keyPending());  // the Esc is read, and waits
    type("[D");
    // A look that comes before the rest does not end the Esc early.
    [[maybe_unused]] const bool looked = keyboard.keyPending();
    EXPECT_EQ(keyboard.waitKey(), keys::leftArrow);
    type("\x1b");
    EXPECT_EQ(keyboard.waitKey(), keys::escape);
}

// The look at every write is rationed: after a look, the next asks read
// neither the clock nor the input; once the interval has passed, the next
// ask that reads the clock looks again.
TEST_F(KeyboardOnATerminal, TheLookAtEveryWriteIsRationed) {
    ASSERT_GE(slave, 0);
    keyboard.lookForBreak();  // the first ask looks
    type("\x1c");
    pollfd typed{slave, POLLIN, 0};
    ASSERT_EQ(poll(&typed, 1, 5000), 1);
    for (int ask = 1; ask < BreakLookPace::asksPerClockRead; ++ask) {
        keyboard.lookForBreak();
        EXPECT_FALSE(breakFlag.requested()) << "ask " << ask;
    }
    std::this_thread::sleep_for(BreakLookPace::interval * 10);
    keyboard.lookForBreak();
    EXPECT_TRUE(breakFlag.requested());
}

}  // namespace
