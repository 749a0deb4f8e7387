#pragma once

class BreakFlag;
class KeyWait;
class ScreenWindow;

// A window too small for the picture at start: the display shows its notice
// until the window is made big enough. True once the picture fits; false when
// the user gives up first (the break key, a break signal or Ctrl+Break, the
// end of the keyboard's input). The keyboard's wait is woken by a resize, or
// ends its rounds, and its wake handler lets the display follow the window.
bool waitForRoom(ScreenWindow& window, KeyWait& keyboard, BreakFlag& breakFlag);
