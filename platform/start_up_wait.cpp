/*
 * Rechecks the window's fit after each wake of the keyboard's wait.
 */
#include "platform/start_up_wait.h"

#include "console/break_flag.h"
#include "platform/key_wait.h"
#include "platform/screen_window.h"

bool waitForRoom(ScreenWindow& window, KeyWait& keyboard, BreakFlag& breakFlag) {
    window.showNotice();
    while (!window.fitsPicture()) {
        if (breakFlag.requested()) {
            return false;
        }
        keyboard.awaitInput();
    }
    // A break requested by the time the window fits still counts as giving up.
    return !breakFlag.requested();
}
