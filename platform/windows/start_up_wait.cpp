#include "platform/windows/start_up_wait.h"

#include "console/break_flag.h"
#include "platform/input_wait.h"
#include "platform/screen_window.h"

bool waitForRoom(ScreenWindow& display, InputWait& keyboard, BreakFlag& breakFlag) {
    display.showNotice();
    // Each round of the keyboard's wait lets the display look at the window.
    while (!display.fitsPicture()) {
        if (breakFlag.requested()) {
            return false;
        }
        keyboard.awaitInput();
    }
    return !breakFlag.requested();
}
