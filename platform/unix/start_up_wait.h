#pragma once

class BreakFlag;
class InputWait;
class ScreenWindow;

// A window too small for the picture at start: the display shows its notice
// until the window is made big enough. True once the picture fits; false when
// the user gives up first (the break key, a break signal, the end of the
// keyboard's input).
bool waitForRoom(ScreenWindow& display, InputWait& keyboard, BreakFlag& breakFlag);
