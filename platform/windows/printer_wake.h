#pragma once

#include <windows.h>

// What wakes a wait for the printer on Windows: the break event, which the
// console's break handler sets (null for none).
struct PrinterWake {
    HANDLE breakEvent = nullptr;
};
