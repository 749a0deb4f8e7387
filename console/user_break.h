#pragma once

#include "console/break_flag.h"
#include "console/keyboard.h"

// Acts on a pending user break, after a look for the break key among the
// keys typed so far: the flag is cleared, the keys typed ahead are dropped and
// the program ends as its normal end does, without a report. Does nothing
// when no break is pending.
void endIfBreakRequested(BreakFlag& breakFlag, Keyboard& keyboard);
