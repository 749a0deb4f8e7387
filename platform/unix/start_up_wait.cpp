#include "platform/unix/start_up_wait.h"

#include "console/break_flag.h"
#include "platform/input_wait.h"
#include "platform/screen_window.h"

bool waitForRoom(ScreenWindow& display, InputWait& keyboard, BreakFlag& breakFlag) {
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
