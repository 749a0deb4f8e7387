#pragma once

#include <cstdint>

#include <windows.h>

// The console attribute that shows a PC text attribute byte. Its low seven
// bits (foreground colour and brightness, background colour) are the console's
// FOREGROUND_* and BACKGROUND_* bits one for one. Bit 7, blink, has nothing to
// show it on a console, whose bit in that place means a bright background: the
// cell is drawn as if it did not blink.
WORD consoleAttribute(std::uint8_t pcAttribute);
