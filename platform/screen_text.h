#pragma once

#include "console/screen_buffer.h"

#include <string>

// The screen's text as a batch run leaves it: UTF-8, one line per screen
// line, without trailing blanks or trailing empty lines.
std::string screenText(const ScreenBuffer& cells);
