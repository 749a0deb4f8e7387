#pragma once

#include "console/printer_port.h"
#include "platform/printer_notes.h"

#include <chrono>
#include <functional>
#include <memory>

#include <windows.h>

// What every wait for the printer listens to besides the printer: the break,
// as an event that the console's break handler sets and as a question asked
// every round (which also looks for the break key among the keys typed, and
// must stay yes once it says yes), and the screen, which shows its current
// picture before the program waits for anything but a key.
struct PrinterWaitHooks {
    HANDLE breakEvent = nullptr;
    std::function<bool()> breakRequested;
    std::function<void()> showPicture;
};

// The printer when PAYBACK_PRINTER is unset or empty, in the current folder.
inline constexpr const wchar_t* defaultPrinterFile = L"payback.prn";

// The printer named by the value of PAYBACK_PRINTER (null when unset): the
// default file, "|command" run by cmd.exe /c with the report on its standard
// input, or a path or device (PRN, LPT1) appended to. Its waits listen to
// `hooks`; what it did is kept in `notes`, which must outlive it.
std::unique_ptr<PrinterPort> makePrinterPort(const wchar_t* setting, std::chrono::milliseconds timeout,
                                             const PrinterWaitHooks& hooks, PrinterNotes& notes);

// Writes the notes to standard error, once the console has been given back.
void writePrinterNotes(const PrinterNotes& notes);
