#pragma once

// What wakes a wait for the printer on Unix: the signals' wake descriptor,
// readable when a signal came (-1 for none).
struct PrinterWake {
    int descriptor = -1;
};
