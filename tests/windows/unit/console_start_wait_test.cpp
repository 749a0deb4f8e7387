/*
 * Starts waitForRoom() in a window of 24 lines, one too few for the picture, and ends the wait in
 * three ways: the window grows, the break key is typed, or Ctrl+Break arrives. The result is true
 * once the picture fits and false after a break. The keyboard does the waiting and wakes the
 * display through the handler set by wire(), while the ConsoleBreak, the keyboard and the wait
 * share one BreakFlag.
 */
#include "platform/start_up_wait.h"

#include "console/break_flag.h"
#include "own_console.h"
#include "platform/windows/console_break.h"
#include "platform/windows/console_display.h"
#include "platform/windows/console_keyboard.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A screen buffer of the test's own whose window is `lines` high, and the
// console's input, emptied.
struct SmallConsole {
    explicit SmallConsole(SHORT lines) {
        screen = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           CONSOLE_TEXTMODE_BUFFER, nullptr);
        EXPECT_NE(screen, INVALID_HANDLE_VALUE);
        SMALL_RECT tiny{0, 0, 0, 0};
        SetConsoleWindowInfo(screen, TRUE, &tiny);
        // The buffer has 40 lines, so the window can later grow to 25 without a change to the
        // buffer.
        EXPECT_TRUE(SetConsoleScreenBufferSize(screen, COORD{80, 40}));
        setWindowLines(lines);
        // CONIN$ is the console's input even when standard input is redirected. Write access is
        // needed to flush it and to put key records into it.
        input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(input, INVALID_HANDLE_VALUE);
        // Events left from before could otherwise be taken for keys typed in the test.
        FlushConsoleInputBuffer(input);
    }
    ~SmallConsole() {
        CloseHandle(input);
        CloseHandle(screen);
    }
    SmallConsole(const SmallConsole&) = delete;
    SmallConsole& operator=(const SmallConsole&) = delete;

    void setWindowLines(SHORT lines) {
        // The bottom edge is included, so 24 lines end at 23.
        SMALL_RECT window{0, 0, 79, static_cast<SHORT>(lines - 1)};
        EXPECT_TRUE(SetConsoleWindowInfo(screen, TRUE, &window));
    }

    HANDLE screen = INVALID_HANDLE_VALUE;
    HANDLE input = INVALID_HANDLE_VALUE;
};

// The handler keeps a reference to the display, so the keyboard must not wait any more once the
// display is gone. wire() has to run before waitForRoom(), or a new window size would not reach
// the display.
void wire(ConsoleKeyboard& keyboard, ConsoleDisplay& display) {
    keyboard.setWakeHandler([&display] { display.followResize(); });
}

TEST(StartUpWaitInConsole, EndsOnceTheWindowIsLargeEnough) {
    if (runInOwnConsole()) return;
    SmallConsole console(24);
    BreakFlag flag;
    ConsoleBreak consoleBreak(flag);
    ConsoleKeyboard keyboard(console.input, consoleBreak.breakEvent(), flag);
    ConsoleDisplay display(console.screen);
    wire(keyboard, display);
    ASSERT_FALSE(display.fitsPicture());
    // waitForRoom() blocks this thread, so another one enlarges the window; the 300 ms let the
    // wait begin first.
    std::thread grower([&] {
        Sleep(300);
        console.setWindowLines(25);
    });
    // EXPECT and not ASSERT, so that a failure still reaches join(): destroying a thread that was
    // not joined ends the process.
    EXPECT_TRUE(waitForRoom(display, keyboard, flag));
    grower.join();
    EXPECT_TRUE(display.fitsPicture());
    EXPECT_FALSE(flag.requested());
}

TEST(StartUpWaitInConsole, TheBreakKeyGivesUp) {
    if (runInOwnConsole()) return;
    SmallConsole console(24);
    BreakFlag flag;
    ConsoleBreak consoleBreak(flag);
    ConsoleKeyboard keyboard(console.input, consoleBreak.breakEvent(), flag);
    ConsoleDisplay display(console.screen);
    wire(keyboard, display);
    INPUT_RECORD typed[2]{};
    for (INPUT_RECORD& record : typed) {
        record.EventType = KEY_EVENT;
        record.Event.KeyEvent.bKeyDown = TRUE;
        record.Event.KeyEvent.wRepeatCount = 1;
    }
    // An ordinary key comes first, so the break has to be found behind it.
    typed[0].Event.KeyEvent.uChar.UnicodeChar = L'7';
    typed[1].Event.KeyEvent.uChar.UnicodeChar = 0x1C;
    typed[1].Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
    DWORD written = 0;
    // Both keys are in the input before the wait starts, so no second thread is needed.
    ASSERT_TRUE(WriteConsoleInputW(console.input, typed, 2, &written));
    EXPECT_FALSE(waitForRoom(display, keyboard, flag));
    EXPECT_TRUE(flag.requested());
}

TEST(StartUpWaitInConsole, CtrlBreakGivesUp) {
    if (runInOwnConsole()) return;
    SmallConsole console(24);
    BreakFlag flag;
    ConsoleBreak consoleBreak(flag);
    ConsoleKeyboard keyboard(console.input, consoleBreak.breakEvent(), flag);
    ConsoleDisplay display(console.screen);
    wire(keyboard, display);
    std::thread breaker([&] {
        Sleep(300);
        // The call comes from another thread, as it does when the system runs a control handler.
        consoleBreak.handle(CTRL_BREAK_EVENT);
    });
    EXPECT_FALSE(waitForRoom(display, keyboard, flag));
    breaker.join();
    // The window never grew, so only the break can have ended the wait.
    EXPECT_FALSE(display.fitsPicture());
}

}  // namespace
