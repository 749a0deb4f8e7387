/*
 * Drives ConsoleKeyboard through a real console input buffer: the tests write key records into
 * CONIN$ and check what the waits give back, what stays queued and which console modes are set. A
 * BreakFlag is shared by the keyboard, ConsoleBreak and the test, and the break event handed to
 * the keyboard is what ends a wait. Tests that touch the console begin with runInOwnConsole, whose
 * true result means a child has already run them. The last test needs no console, since it feeds
 * its records through take.
 */
#include "platform/windows/console_break.h"
#include "platform/windows/console_keyboard.h"

#include "own_console.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// The repeat count goes into the one record: a count of 3 stands for three presses, as Windows
// reports a key held down.
INPUT_RECORD keyRecord(bool down, WORD virtualKey, wchar_t character, DWORD state = 0, WORD repeats = 1) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
    record.Event.KeyEvent.wRepeatCount = repeats;
    record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    record.Event.KeyEvent.uChar.UnicodeChar = character;
    record.Event.KeyEvent.dwControlKeyState = state;
    return record;
}

// The console's own input, as the program gets it on standard input.
class ConsoleInput {
public:
    // CONIN$ names the console's input buffer even when standard input is redirected. Reading the
    // mode needs read access, while writing records and flushing need write access.
    ConsoleInput()
        : handle_(CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr)) {
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE);
        // Events already in the buffer would be counted by waiting() and could end a wait early,
        // so each test starts from an empty one.
        FlushConsoleInputBuffer(handle_);
    }
    ~ConsoleInput() { CloseHandle(handle_); }
    // The destructor closes the handle, so a copy would close it a second time.
    ConsoleInput(const ConsoleInput&) = delete;
    ConsoleInput& operator=(const ConsoleInput&) = delete;

    // A failed ASSERT leaves type() alone, not the test that called it.
    void type(const std::vector<INPUT_RECORD>& records) {
        DWORD written = 0;
        ASSERT_TRUE(WriteConsoleInputW(handle_, records.data(), static_cast<DWORD>(records.size()), &written));
        ASSERT_EQ(written, records.size());
    }
    // Counts unread records of all kinds, key releases, focus and resize events included, not just
    // keys.
    DWORD waiting() const {
        DWORD count = 0;
        EXPECT_TRUE(GetNumberOfConsoleInputEvents(handle_, &count));
        return count;
    }
    DWORD mode() const {
        DWORD mode = 0;
        EXPECT_TRUE(GetConsoleMode(handle_, &mode));
        return mode;
    }
    HANDLE handle() const { return handle_; }

private:
    HANDLE handle_;
};

TEST(ConsoleKeyboardInConsole, ReadsKeysRawAndGivesTheModesBack) {
    if (runInOwnConsole()) return;
    ConsoleInput input;
    const DWORD found = input.mode();
    BreakFlag flag;
    {
        // The inner scope ends the keyboard's life before the modes are compared again, as its
        // destructor is what restores them.
        ConsoleKeyboard keyboard(input.handle(), nullptr, flag);
        const DWORD mode = input.mode();
        // While processed input is on, the console turns Ctrl+C into a signal and no key record
        // arrives.
        EXPECT_EQ(mode & ENABLE_PROCESSED_INPUT, 0u) << "Ctrl+C must be a key";
        EXPECT_EQ(mode & ENABLE_LINE_INPUT, 0u);
        EXPECT_EQ(mode & ENABLE_ECHO_INPUT, 0u);
        EXPECT_EQ(mode & ENABLE_MOUSE_INPUT, 0u);
        EXPECT_NE(mode & ENABLE_WINDOW_INPUT, 0u);
    }
    EXPECT_EQ(input.mode(), found);
}

TEST(ConsoleKeyboardInConsole, KeysTypedAheadComeInOrder) {
    if (runInOwnConsole()) return;
    ConsoleInput input;
    BreakFlag flag;
    ConsoleKeyboard keyboard(input.handle(), nullptr, flag);
    // Eight records make eight keys, though not one for one: the release of A and the press of
    // Shift give none, and the single z record with count 3 gives three.
    input.type({keyRecord(true, 'A', L'a'), keyRecord(false, 'A', L'a'), keyRecord(true, VK_SHIFT, 0, SHIFT_PRESSED),
                keyRecord(true, VK_LEFT, 0, ENHANCED_KEY), keyRecord(true, VK_ESCAPE, 0),
                keyRecord(true, 'Z', L'z', 0, 3), keyRecord(true, 'C', 0x03, LEFT_CTRL_PRESSED),
                keyRecord(true, VK_RETURN, L'\r')});
    std::vector<Key> keys;
    // The loop asks for exactly the keys that were typed. A ninth wait would find an empty queue
    // and no break event to end it.
    for (int i = 0; i < 8; ++i) {
        const std::optional<Key> key = keyboard.waitKey();
        ASSERT_TRUE(key.has_value());
        keys.push_back(*key);
    }
    EXPECT_EQ(keys, (std::vector<Key>{keys::printable('a'), keys::leftArrow, keys::escape, keys::printable('z'),
                                      keys::printable('z'), keys::printable('z'), keys::ignored, keys::enter}));
    EXPECT_FALSE(keyboard.keyPending());
    // Ctrl+C came through as an ignored key and must not count as a break.
    EXPECT_FALSE(flag.requested());
}

TEST(ConsoleKeyboardInConsole, TheBreakKeyIsFoundWithoutWaitingAndTheTypeAheadDiscarded) {
    if (runInOwnConsole()) return;
    ConsoleInput input;
    BreakFlag flag;
    ConsoleBreak consoleBreak(flag);
    ConsoleKeyboard keyboard(input.handle(), consoleBreak.breakEvent(), flag);
    input.type({keyRecord(true, '1', L'1'), keyRecord(true, VK_OEM_5, 0x1C, LEFT_CTRL_PRESSED),
                keyRecord(true, '2', L'2')});
    keyboard.lookForBreakNow();
    EXPECT_TRUE(flag.requested());
    EXPECT_EQ(WaitForSingleObject(consoleBreak.breakEvent(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(keyboard.waitKey(), std::nullopt) << "no key once the break is pending";
    EXPECT_TRUE(keyboard.keyPending()) << "the keys around the break wait until discarded";
    // This key is still in the console's buffer, while the earlier ones have been read by the
    // keyboard. Discarding must empty both places, which the two checks below tell apart.
    input.type({keyRecord(true, '3', L'3')});
    keyboard.discardTypeAhead();
    EXPECT_FALSE(keyboard.keyPending());
    EXPECT_EQ(input.waiting(), 0u);
}

TEST(ConsoleKeyboardInConsole, CtrlBreakEndsAWaitForAKey) {
    if (runInOwnConsole()) return;
    ConsoleInput input;
    BreakFlag flag;
    ConsoleBreak consoleBreak(flag);
    ConsoleKeyboard keyboard(input.handle(), consoleBreak.breakEvent(), flag);
    // Windows calls console handlers on a thread of their own, which this thread stands for. The
    // delay lets waitKey block first.
    std::thread breaker([&] {
        Sleep(300);
        consoleBreak.handle(CTRL_BREAK_EVENT);
    });
    // Were the break not to end this wait, the child would hang until the parent's time-out fails
    // the test.
    EXPECT_EQ(keyboard.waitKey(), std::nullopt);
    EXPECT_TRUE(flag.requested());
    breaker.join();
}

TEST(ConsoleKeyboardInConsole, EveryRoundOfAWaitLetsTheWindowBeLookedAt) {
    if (runInOwnConsole()) return;
    ConsoleInput input;
    BreakFlag flag;
    ConsoleKeyboard keyboard(input.handle(), nullptr, flag);
    int rounds = 0;
    keyboard.setWakeHandler([&] { ++rounds; });
    // Nothing is typed and no break comes, so awaitInput has to return by itself after one round,
    // having called the handler once.
    keyboard.awaitInput();
    EXPECT_EQ(rounds, 1);
    EXPECT_FALSE(flag.requested());
}

// Keys typed ahead end the wait that reads them, but not the next: a wait
// for the window to grow still looks at it round after round.
TEST(ConsoleKeyboardInConsole, KeysTypedAheadDoNotCutTheNextRoundShort) {
    if (runInOwnConsole()) return;
    ConsoleInput input;
    BreakFlag flag;
    ConsoleKeyboard keyboard(input.handle(), nullptr, flag);
    int rounds = 0;
    keyboard.setWakeHandler([&] { ++rounds; });
    input.type({keyRecord(true, '1', L'1')});
    keyboard.awaitInput();
    EXPECT_EQ(rounds, 0) << "the key ends the first wait";
    keyboard.awaitInput();
    EXPECT_EQ(rounds, 1) << "with the key still queued, the second wait is a round";
    // Neither wait used up the key; waitKey is what takes it out of the queue.
    EXPECT_EQ(keyboard.waitKey(), keys::printable('1'));
    EXPECT_FALSE(flag.requested());
}

TEST(ConsoleKeyboard, ABufferSizeEventIsFollowedAndIsNoKey) {
    BreakFlag flag;
    // With no console behind the handle, the records go in through take and the test can run in
    // the parent process.
    ConsoleKeyboard keyboard(INVALID_HANDLE_VALUE, nullptr, flag);
    int followed = 0;
    keyboard.setWakeHandler([&] { ++followed; });
    INPUT_RECORD resized{};
    resized.EventType = WINDOW_BUFFER_SIZE_EVENT;
    resized.Event.WindowBufferSizeEvent.dwSize = COORD{80, 24};
    INPUT_RECORD focus{};
    focus.EventType = FOCUS_EVENT;
    // Of the three records the resize calls the handler once, the focus event does nothing and Q
    // is queued as a key.
    const INPUT_RECORD records[] = {resized, focus, keyRecord(true, 'Q', L'q')};
    keyboard.take(records);
    EXPECT_EQ(followed, 1);
    // The input handle is no console: what was taken is still there, then
    // the input's end acts as the break.
    EXPECT_EQ(keyboard.waitKey(), keys::printable('q'));
    EXPECT_EQ(keyboard.waitKey(), std::nullopt);
    EXPECT_TRUE(flag.requested());
}

}  // namespace
