#include "platform/windows/system_printer_channel.h"

#include <algorithm>

namespace {

// How long a byte may take to be taken and still count as taken at once.
constexpr DWORD takenAtOnceMilliseconds = 5;

DWORD errorOr(DWORD error, DWORD otherwise) { return error != 0 ? error : otherwise; }

}  // namespace

bool waitWithWake(HANDLE target, const PrinterWake* wake, std::chrono::milliseconds time) noexcept
{
    const auto milliseconds = static_cast<DWORD>(time.count());
    HANDLE watched[2];
    DWORD count = 0;
    if (target != nullptr) {
        watched[count++] = target;
    }
    const DWORD breakIndex = count;
    const HANDLE breakEvent = wake != nullptr ? wake->breakEvent : nullptr;
    if (breakEvent != nullptr) {
        watched[count++] = breakEvent;
    }
    if (count == 0) {
        ::Sleep(milliseconds);
        return false;
    }
    const DWORD woken = ::WaitForMultipleObjects(count, watched, FALSE, milliseconds);
    return breakEvent != nullptr && woken == WAIT_OBJECT_0 + breakIndex;
}

bool waitForWake(const PrinterWake* wake, std::chrono::milliseconds time) noexcept
{
    return waitWithWake(nullptr, wake, time);
}

WriteFault writeFaultOf(int error) noexcept
{
    switch (static_cast<DWORD>(error)) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
        return WriteFault::noRoom;
    case ERROR_NO_DATA:
    case ERROR_BROKEN_PIPE:
        return WriteFault::readerGone;
    default:
        return WriteFault::other;
    }
}

PrinterWrite SystemChannel::write(std::span<const std::uint8_t> bytes) noexcept
{
    const auto refused = [](DWORD error) { return PrinterWrite{0, static_cast<int>(errorOr(error, ERROR_WRITE_FAULT))}; };
    if (event == nullptr) {
        DWORD written = 0;
        const BOOL wrote = ::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        if (written > 0) {
            // Where the write fell short, the next one names the refusal.
            return {std::min<std::size_t>(written, bytes.size()), 0};
        }
        return refused(wrote ? ERROR_WRITE_FAULT : ::GetLastError());
    }
    if (!pending_) {
        write_ = OVERLAPPED{};
        // At the end of a file, whatever its size; a pipe or device ignores it.
        write_.Offset = MAXDWORD;
        write_.OffsetHigh = MAXDWORD;
        write_.hEvent = event;
        byte_ = bytes.front();
        if (!::WriteFile(handle, &byte_, 1, nullptr, &write_) && ::GetLastError() != ERROR_IO_PENDING) {
            return refused(::GetLastError());
        }
        pending_ = true;
        // A reader that keeps up takes the byte within a moment: only a
        // longer wait is a wait for the printer.
        ::WaitForSingleObject(event, takenAtOnceMilliseconds);
    }
    DWORD written = 0;
    if (::GetOverlappedResult(handle, &write_, &written, FALSE)) {
        pending_ = false;
        return written == 1 ? PrinterWrite{1, 0} : refused(ERROR_WRITE_FAULT);
    }
    if (const DWORD error = ::GetLastError(); error != ERROR_IO_INCOMPLETE) {
        pending_ = false;
        return refused(error);
    }
    return {};
}

// The write is cancelled, and its byte may go once it has ended, taken or not.
PrinterWrite SystemChannel::cancel() noexcept
{
    if (!pending_) {
        return {};
    }
    pending_ = false;
    ::CancelIoEx(handle, &write_);
    DWORD written = 0;
    if (::GetOverlappedResult(handle, &write_, &written, TRUE)) {
        return {written == 1 ? 1U : 0U, 0};
    }
    const DWORD error = ::GetLastError();
    return {0, error == ERROR_OPERATION_ABORTED ? 0 : static_cast<int>(error)};
}

bool SystemChannel::waitForEvent(Awaited what, const PrinterWake* wake, std::chrono::milliseconds time) noexcept
{
    return waitWithWake(what == Awaited::room ? event : nullptr, wake, time);
}

int SystemChannel::close() noexcept
{
    if (handle == INVALID_HANDLE_VALUE) {
        return 0;
    }
    cancel();
    const bool closed = ::CloseHandle(handle) != FALSE;
    const DWORD error = closed ? 0 : errorOr(::GetLastError(), ERROR_WRITE_FAULT);
    handle = INVALID_HANDLE_VALUE;
    return static_cast<int>(error);
}
