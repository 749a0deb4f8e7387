/*
 * Turns console control events into a break request, visible both in a flag and in a waitable
 * event, and holds up the end of the process while the program gives the console back. Windows
 * runs the handler on a thread of its own, so the static callback finds its object through an
 * atomic pointer that install sets. A closing event requests the break, then waits until
 * markConsoleGivenBack is called or closeGrace has passed.
 */
#include "platform/windows/console_break.h"

#include <atomic>

namespace {

std::atomic<ConsoleBreak*> installedBreak{nullptr};

}  // namespace

// Both events are manual-reset and start unsignalled: once set they stay set, so a wait begun
// later still returns at once.
ConsoleBreak::ConsoleBreak(BreakFlag& flag)
    : flag_(flag),
      breakEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      givenBackEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

ConsoleBreak::~ConsoleBreak() {
    if (installed_) {
        SetConsoleCtrlHandler(onControl, FALSE);
        installedBreak.store(nullptr);
    }
    // A close that still waits is let go first.
    markConsoleGivenBack();
    if (givenBackEvent_ != nullptr) {
        CloseHandle(givenBackEvent_);
    }
    if (breakEvent_ != nullptr) {
        CloseHandle(breakEvent_);
    }
}

void ConsoleBreak::install() {
    // Stored before the handler is registered, so that an event arriving straight afterwards finds
    // its object.
    installedBreak.store(this);
    installed_ = SetConsoleCtrlHandler(onControl, TRUE) != 0;
}

BOOL WINAPI ConsoleBreak::onControl(DWORD controlType) {
    ConsoleBreak* const installed = installedBreak.load();
    return installed != nullptr ? installed->handle(controlType) : FALSE;
}

void ConsoleBreak::request() {
    flag_.request();
    if (breakEvent_ != nullptr) {
        SetEvent(breakEvent_);
    }
}

BOOL ConsoleBreak::handle(DWORD controlType) {
    switch (controlType) {
    case CTRL_C_EVENT:
        return TRUE;
    case CTRL_BREAK_EVENT:
        request();
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // The process ends when this returns: first let the program end as by
        // the break and give the console back.
        request();
        if (givenBackEvent_ != nullptr) {
            WaitForSingleObject(givenBackEvent_, static_cast<DWORD>(closeGrace.count()));
        }
        return TRUE;
    default:
        return FALSE;
    }
}

void ConsoleBreak::markConsoleGivenBack() {
    if (givenBackEvent_ != nullptr) {
        SetEvent(givenBackEvent_);
    }
}
