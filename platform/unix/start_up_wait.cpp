#include "platform/unix/start_up_wait.h"

#include "console/break_flag.h"
#include "platform/unix/terminal_display.h"
#include "platform/unix/tty_keyboard.h"

bool waitForRoom(TerminalDisplay& display, TtyKeyboard& keyboard, BreakFlag& breakFlag) {
    display.showNotice();
    // A resize wakes the keyboard's wait, whose wake handler lets the display
    // follow it.
    while (!display.fitsPicture()) {
        if (breakFlag.requested()) {
            return false;
        }
        keyboard.awaitInput();
    }
    return !breakFlag.requested();
}
