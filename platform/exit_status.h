#pragma once

#include "console/run_time_error.h"

// The exit statuses the program's entry gives of its own, beside those of
// the run-time errors and 0 for the normal end and the break.

// A failure at the start or the end that is not a run-time error: a bad
// setting, a screen that cannot be used, a last screen that cannot be
// written, a fault of the program itself.
inline constexpr int startOrEndFailureStatus = 1;
// An option or argument the program does not take, as GNU programs say it.
inline constexpr int usageStatus = 2;
inline constexpr int outOfMemoryStatus = errorNumber(RunTimeError::outOfMemory);
