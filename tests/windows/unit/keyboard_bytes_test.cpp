#include "platform/windows/byte_keyboard.h"
#include "platform/windows/console_break.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// An anonymous pipe whose reading end the keyboard reads.
class KeyPipe {
public:
    KeyPipe() { EXPECT_TRUE(CreatePipe(&read_, &write_, nullptr, 0)); }
    ~KeyPipe() {
        closeWriter();
        CloseHandle(read_);
    }
    KeyPipe(const KeyPipe&) = delete;
    KeyPipe& operator=(const KeyPipe&) = delete;

    void type(const std::string& bytes) {
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(write_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
        ASSERT_EQ(written, bytes.size());
    }
    void closeWriter() {
        if (write_ != nullptr) {
            CloseHandle(write_);
            write_ = nullptr;
        }
    }
    HANDLE reader() const { return read_; }

private:
    HANDLE read_ = nullptr;
    HANDLE write_ = nullptr;
};

std::vector<Key> keysUntilTheBreak(ByteKeyboard& keyboard) {
    std::vector<Key> keys;
    while (const std::optional<Key> key = keyboard.waitKey()) {
        keys.push_back(*key);
    }
    return keys;
}

TEST(ByteKeyboard, TheEndOfTheInputRaisesTheBreakOnceTheKeysAreRead) {
    KeyPipe pipe;
    BreakFlag flag;
    ByteKeyboard keyboard(pipe.reader(), nullptr, flag);
    pipe.type("12\r");
    pipe.closeWriter();
    const std::vector<Key> keys = keysUntilTheBreak(keyboard);
    EXPECT_EQ(keys, (std::vector<Key>{keys::printable('1'), keys::printable('2'), keys::enter}));
    EXPECT_TRUE(flag.requested());
    EXPECT_EQ(keyboard.waitKey(), std::nullopt);
}

TEST(ByteKeyboard, AnEmptyInputIsTheBreakAtOnce) {
    KeyPipe pipe;
    BreakFlag flag;
    ByteKeyboard keyboard(pipe.reader(), nullptr, flag);
    pipe.closeWriter();
    EXPECT_EQ(keyboard.waitKey(), std::nullopt);
    EXPECT_TRUE(flag.requested());
}

TEST(ByteKeyboard, BytesMeanWhatTheyMeanInAStream) {
    KeyPipe pipe;
    BreakFlag flag;
    ByteKeyboard keyboard(pipe.reader(), nullptr, flag);
    // Esc and a character are two keys; the Left arrow's sequence is one;
    // 7Fh and 08h are Backspace; Tab and Ctrl+C are ignored keys.
    pipe.type(std::string("\x1b" "a" "\x1b[D" "\x7f\x08\t\x03\n", 10));
    pipe.closeWriter();
    EXPECT_EQ(keysUntilTheBreak(keyboard),
              (std::vector<Key>{keys::escape, keys::printable('a'), keys::leftArrow, keys::backspace, keys::backspace,
                                keys::ignored, keys::ignored, keys::enter}));
}

TEST(ByteKeyboard, ALoneEscAtTheEndIsEsc) {
    KeyPipe pipe;
    BreakFlag flag;
    ByteKeyboard keyboard(pipe.reader(), nullptr, flag);
    pipe.type("5\x1b");
    EXPECT_EQ(keyboard.waitKey(), keys::printable('5'));
    pipe.closeWriter();
    EXPECT_EQ(keyboard.waitKey(), keys::escape);
    EXPECT_EQ(keyboard.waitKey(), std::nullopt);
}

// The bytes alone decide: the rest of a sequence that comes late still
// belongs to it, and so does the LF of a CR LF split between two writes.
TEST(ByteKeyboard, LateBytesMeanWhatTheyWouldAtOnce) {
    KeyPipe pipe;
    BreakFlag flag;
    ByteKeyboard keyboard(pipe.reader(), nullptr, flag);
    pipe.type("\x1b");
    std::thread late([&] {
        Sleep(200);
        pipe.type("[D1\r");
        Sleep(100);
        pipe.type("\n2\r\n");
        pipe.closeWriter();
    });
    EXPECT_EQ(keysUntilTheBreak(keyboard),
              (std::vector<Key>{keys::leftArrow, keys::printable('1'), keys::enter, keys::printable('2'), keys::enter}));
    late.join();
}

// Nothing is typed ahead of the program in a stream: the break key acts
// when the reader reaches it, after the keys before it.
TEST(ByteKeyboard, TheBreakKeyWaitsItsTurnBehindTheKeysBeforeIt) {
    KeyPipe pipe;
    BreakFlag flag;
    ByteKeyboard keyboard(pipe.reader(), nullptr, flag);
    pipe.type("ab\x1c" "cd");
    keyboard.lookForBreak();
    EXPECT_FALSE(flag.requested());
    EXPECT_EQ(keysUntilTheBreak(keyboard), (std::vector<Key>{keys::printable('a'), keys::printable('b')}));
    EXPECT_TRUE(flag.requested());
    keyboard.discardTypeAhead();
    EXPECT_FALSE(keyboard.keyPending());
}

TEST(ByteKeyboard, CtrlBreakEndsAWaitForBytesThatDoNotCome) {
    KeyPipe pipe;
    BreakFlag flag;
    ConsoleBreak consoleBreak(flag);
    ByteKeyboard keyboard(pipe.reader(), consoleBreak.breakEvent(), flag);
    std::thread breaker([&] {
        Sleep(200);
        consoleBreak.handle(CTRL_BREAK_EVENT);
    });
    EXPECT_EQ(keyboard.waitKey(), std::nullopt);
    EXPECT_TRUE(flag.requested());
    breaker.join();
}

TEST(ByteKeyboard, LookingForTheBreakWithNothingTypedDoesNotWait) {
    KeyPipe pipe;
    BreakFlag flag;
    ByteKeyboard keyboard(pipe.reader(), nullptr, flag);
    keyboard.lookForBreak();
    EXPECT_FALSE(keyboard.keyPending());
    EXPECT_FALSE(flag.requested());
}

}  // namespace
