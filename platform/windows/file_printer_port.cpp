#include "platform/windows/file_printer_port.h"

#include "platform/windows/printer_byte_send.h"

#include <algorithm>
#include <utility>

namespace {

// The whole file, however long it grows.
bool lockWholeFile(HANDLE file, DWORD& error) noexcept
{
    OVERLAPPED range{};
    if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &range)) {
        return true;
    }
    error = ::GetLastError();
    DWORD unused = 0;
    if (error == ERROR_IO_PENDING && ::GetOverlappedResult(file, &range, &unused, TRUE)) {
        return true;
    }
    error = ::GetLastError();
    return false;
}

}  // namespace

FilePrinterPort::FilePrinterPort(std::wstring path, std::chrono::milliseconds timeout, PrinterWait wait,
                                 PrinterNotes& notes)
    : path_(std::move(path)), timeout_(timeout), wait_(std::move(wait)), notes_(notes)
{
}

FilePrinterPort::~FilePrinterPort()
{
    closeFile();
    if (event_ != nullptr) {
        ::CloseHandle(event_);
    }
}

std::uint8_t FilePrinterPort::sendByte(std::uint8_t byte) noexcept
{
    if (file_ == INVALID_HANDLE_VALUE) {
        if (const std::uint8_t status = open(); status != 0) {
            return status;
        }
    }
    const PrinterSendOutcome sent = sendPrinterByte(file_, overlapped_ ? event_ : nullptr, byte, timeout_, wait_);
    if (sent.status != 0 && !sent.broken) {
        notes_.trouble = sent.error != 0 ? PrinterNotes::Trouble::writeFailed : PrinterNotes::Trouble::nothingTaken;
        notes_.error = static_cast<int>(sent.error);
    }
    return sent.status;
}

PrinterBytesSent FilePrinterPort::sendBytes(std::span<const std::uint8_t> bytes) noexcept
{
    if (file_ == INVALID_HANDLE_VALUE) {
        if (const std::uint8_t status = open(); status != 0) {
            return {0, status};
        }
    }
    std::size_t taken = 0;
    if (!overlapped_ && !bytes.empty()) {
        DWORD written = 0;
        const BOOL wrote = ::WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        taken = std::min<std::size_t>(written, bytes.size());
        if (wrote && taken == bytes.size()) {
            return {taken, 0};
        }
    }
    for (; taken < bytes.size(); ++taken) {
        if (const std::uint8_t status = sendByte(bytes[taken]); status != 0) {
            return {taken, status};
        }
    }
    return {taken, 0};
}

std::uint8_t FilePrinterPort::endReport() noexcept
{
    if (file_ == INVALID_HANDLE_VALUE) {
        return 0;
    }
    if (!closeFile()) {
        const DWORD error = ::GetLastError();
        notes_.trouble = PrinterNotes::Trouble::writeFailed;
        notes_.error = static_cast<int>(error);
        return printerStatusForWriteError(error);
    }
    ++notes_.reportsPrinted;
    return 0;
}

// Shared for reading and writing, so that another run can open the file
// and wait for its lock, and a reader can look at it between reports. A
// target that cannot be opened is tried again at the next byte.
std::uint8_t FilePrinterPort::open() noexcept
{
    if (event_ == nullptr) {
        event_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    const auto openFor = [this](DWORD flags) {
        return ::CreateFileW(path_.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
    };
    // A file on a disk takes every byte at once: it is written to directly,
    // which is many times quicker. Anything else (a device, a pipe) may keep
    // a byte waiting, and is opened again for writes that can be waited for.
    file_ = openFor(0);
    overlapped_ = false;
    if (file_ != INVALID_HANDLE_VALUE && ::GetFileType(file_) != FILE_TYPE_DISK) {
        ::CloseHandle(file_);
        file_ = event_ != nullptr ? openFor(FILE_FLAG_OVERLAPPED) : INVALID_HANDLE_VALUE;
        overlapped_ = true;
    }
    if (file_ == INVALID_HANDLE_VALUE) {
        notes_.trouble = PrinterNotes::Trouble::cannotOpen;
        notes_.error = static_cast<int>(::GetLastError());
        return printer_status::timeOut;
    }
    const std::uint8_t locked = lock();
    if (locked != 0) {
        closeFile();
    }
    return locked;
}

// The lock of another run is waited for like a printer that is busy. Where
// the target has no locks (a device), the report goes out without one.
std::uint8_t FilePrinterPort::lock() noexcept
{
    const PrinterClock::time_point deadline = PrinterClock::now() + timeout_;
    bool waiting = false;
    for (;;) {
        DWORD error = 0;
        if (lockWholeFile(file_, error)) {
            locked_ = true;
            return 0;
        }
        if (error != ERROR_LOCK_VIOLATION) {
            return 0;
        }
        if (!waiting) {
            waiting = true;
            wait_.aboutToWait();
        } else if (PrinterClock::now() >= deadline) {
            notes_.trouble = PrinterNotes::Trouble::stillLocked;
            return printer_status::timeOut;
        }
        if (wait_.pause(roundMillisecondsLeft(deadline))) {
            return printer_status::timeOut;
        }
    }
}

// The lock is given back before the close: a close lets it go only in time.
bool FilePrinterPort::closeFile() noexcept
{
    if (file_ == INVALID_HANDLE_VALUE) {
        return true;
    }
    if (locked_) {
        OVERLAPPED range{};
        ::UnlockFileEx(file_, 0, MAXDWORD, MAXDWORD, &range);
        locked_ = false;
    }
    const bool closed = ::CloseHandle(file_) != FALSE;
    file_ = INVALID_HANDLE_VALUE;
    return closed;
}
