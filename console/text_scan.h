#pragma once

#include "console/input_line.h"
#include "console/text.h"

// Reads one text item at the read position: a quoted text, or everything up
// to the first comma; moves past it and the separator after it.
Text scanText(InputLine& line);
