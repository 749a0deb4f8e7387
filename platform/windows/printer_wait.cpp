#include "platform/windows/printer_wait.h"

#include <algorithm>
#include <utility>

PrinterWait::PrinterWait(PrinterWaitHooks hooks) : hooks_(std::move(hooks)) {}

void PrinterWait::aboutToWait() const noexcept
{
    // A picture that cannot be drawn now is drawn at the next wait for a key.
    try {
        if (hooks_.showPicture) {
            hooks_.showPicture();
        }
    } catch (...) {
    }
}

bool PrinterWait::breakRequested() const noexcept
{
    try {
        return hooks_.breakRequested && hooks_.breakRequested();
    } catch (...) {
        return false;
    }
}

bool PrinterWait::round(HANDLE handle, DWORD milliseconds) const noexcept
{
    if (breakRequested()) {
        return true;
    }
    const DWORD wait = std::min(milliseconds, longestRoundMilliseconds);
    HANDLE watched[2];
    DWORD count = 0;
    if (handle != nullptr) {
        watched[count++] = handle;
    }
    const DWORD breakIndex = count;
    if (hooks_.breakEvent != nullptr) {
        watched[count++] = hooks_.breakEvent;
    }
    if (count == 0) {
        ::Sleep(wait);
        return breakRequested();
    }
    const DWORD woken = ::WaitForMultipleObjects(count, watched, FALSE, wait);
    if (hooks_.breakEvent != nullptr && woken == WAIT_OBJECT_0 + breakIndex && !breakRequested()) {
        // The event stays set for a break that the question does not see
        // yet: the rest of the round waits on the target alone, so that the
        // wait does not spin.
        if (handle != nullptr) {
            ::WaitForSingleObject(handle, wait);
        } else {
            ::Sleep(wait);
        }
    }
    return breakRequested();
}
