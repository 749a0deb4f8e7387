#include "platform/windows/printer_byte_send.h"

#include "console/printer_port.h"

#include <algorithm>

namespace {

// How long a byte may take to be taken and still count as taken at once.
constexpr DWORD takenAtOnceMilliseconds = 5;

// Where the write is at the end of a wait that gave up on it: the write is
// cancelled, and its buffer may go once it has ended, taken or not.
struct WriteEnd {
    bool taken;
    DWORD error;  // why it was not taken, 0 when cancelled or taken
};

WriteEnd cancelWrite(HANDLE target, OVERLAPPED& write) noexcept
{
    ::CancelIoEx(target, &write);
    DWORD written = 0;
    if (::GetOverlappedResult(target, &write, &written, TRUE)) {
        return {written == 1, 0};
    }
    const DWORD error = ::GetLastError();
    return {false, error == ERROR_OPERATION_ABORTED ? 0 : error};
}

}  // namespace

DWORD roundMillisecondsLeft(PrinterClock::time_point deadline) noexcept
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - PrinterClock::now()).count();
    return left <= 0 ? 0 : static_cast<DWORD>(std::min<long long>(left, PrinterWait::longestRoundMilliseconds));
}

std::uint8_t printerStatusForWriteError(DWORD error) noexcept
{
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
        return printer_status::outOfPaper;
    default:
        return printer_status::ioError;
    }
}

PrinterSendOutcome sendPrinterByte(HANDLE target, HANDLE event, std::uint8_t byte, std::chrono::milliseconds timeout,
                                   const PrinterWait& wait, const std::function<void()>& eachRound)
{
    const auto failed = [](DWORD error) { return PrinterSendOutcome{printerStatusForWriteError(error), error, false}; };
    if (event == nullptr) {
        DWORD written = 0;
        if (::WriteFile(target, &byte, 1, &written, nullptr)) {
            return written == 1 ? PrinterSendOutcome{} : failed(ERROR_WRITE_FAULT);
        }
        return failed(::GetLastError());
    }
    OVERLAPPED write{};
    // At the end of a file, whatever its size; a pipe or device ignores it.
    write.Offset = MAXDWORD;
    write.OffsetHigh = MAXDWORD;
    write.hEvent = event;
    if (!::WriteFile(target, &byte, 1, nullptr, &write) && ::GetLastError() != ERROR_IO_PENDING) {
        return failed(::GetLastError());
    }
    // Taken at once, or waited for: the write ends when the target takes the
    // byte, with a time-out when it takes none for the whole time-out. A
    // reader that keeps up takes the byte within a moment: only a longer
    // wait is a wait for the printer, with the picture shown first.
    const PrinterClock::time_point deadline = PrinterClock::now() + timeout;
    ::WaitForSingleObject(event, takenAtOnceMilliseconds);
    bool waiting = false;
    for (;;) {
        DWORD written = 0;
        if (::GetOverlappedResult(target, &write, &written, FALSE)) {
            return written == 1 ? PrinterSendOutcome{} : failed(ERROR_WRITE_FAULT);
        }
        if (const DWORD error = ::GetLastError(); error != ERROR_IO_INCOMPLETE) {
            return failed(error);
        }
        if (!waiting) {
            waiting = true;
            wait.aboutToWait();
        } else if (PrinterClock::now() >= deadline) {
            const WriteEnd end = cancelWrite(target, write);
            return end.taken ? PrinterSendOutcome{} : end.error != 0 ? failed(end.error)
                                                                      : PrinterSendOutcome{printer_status::timeOut, 0, false};
        }
        if (eachRound) {
            eachRound();
        }
        if (wait.round(event, roundMillisecondsLeft(deadline))) {
            const WriteEnd end = cancelWrite(target, write);
            return end.taken ? PrinterSendOutcome{} : PrinterSendOutcome{printer_status::timeOut, 0, true};
        }
    }
}
