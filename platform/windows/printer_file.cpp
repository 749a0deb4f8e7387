// The printer file on Windows: a file or a device (PRN, LPT1), with
// LockFileEx, written directly on a disk and by overlapped writes elsewhere.

#include "platform/printer_file.h"

#include "platform/windows/system_printer_channel.h"
#include "platform/windows/wide_text.h"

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

class SystemPrinterFile final : public PrinterFile {
public:
    ~SystemPrinterFile() override
    {
        close();
        if (event_ != nullptr) {
            ::CloseHandle(event_);
        }
    }

    // Shared for reading and writing, so that another run can open the file
    // and wait for its lock, and a reader can look at it between reports.
    int open(const std::string& path) noexcept override
    {
        if (event_ == nullptr) {
            event_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        }
        std::wstring wide;
        try {
            wide = wideFromUtf8(path);
        } catch (...) {
            return ERROR_NOT_ENOUGH_MEMORY;
        }
        const auto openFor = [&wide](DWORD flags) {
            return ::CreateFileW(wide.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
        };
        // A file on a disk takes every byte at once: it is written to
        // directly, which is many times quicker. Anything else (a device, a
        // pipe) may keep a byte waiting, and is opened again for writes that
        // can be waited for.
        HANDLE file = openFor(0);
        bool overlapped = false;
        if (file != INVALID_HANDLE_VALUE && ::GetFileType(file) != FILE_TYPE_DISK) {
            ::CloseHandle(file);
            file = event_ != nullptr ? openFor(FILE_FLAG_OVERLAPPED) : INVALID_HANDLE_VALUE;
            overlapped = true;
        }
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            return static_cast<int>(error != 0 ? error : ERROR_OPEN_FAILED);
        }
        channel_.handle = file;
        channel_.event = overlapped ? event_ : nullptr;
        return 0;
    }

    bool isOpen() const noexcept override { return channel_.handle != INVALID_HANDLE_VALUE; }

    // Where the target has no locks (a device), the report goes out without one.
    Lock tryLock() noexcept override
    {
        DWORD error = 0;
        if (lockWholeFile(channel_.handle, error)) {
            locked_ = true;
            return Lock::taken;
        }
        return error == ERROR_LOCK_VIOLATION ? Lock::busy : Lock::none;
    }

    bool handsToAReader() noexcept override { return false; }

    // The lock is given back before the close: a close lets it go only in time.
    int close() noexcept override
    {
        if (channel_.handle != INVALID_HANDLE_VALUE && locked_) {
            OVERLAPPED range{};
            ::UnlockFileEx(channel_.handle, 0, MAXDWORD, MAXDWORD, &range);
        }
        locked_ = false;
        return channel_.close();
    }

    PrinterWrite write(std::span<const std::uint8_t> bytes) noexcept override { return channel_.write(bytes); }
    PrinterWrite cancel() noexcept override { return channel_.cancel(); }
    std::optional<int> unreadBytes() noexcept override { return channel_.unreadBytes(); }
    bool saidReady() const noexcept override { return false; }
    bool readerGone() const noexcept override { return false; }
    bool waitForEvent(Awaited what, const PrinterWake* wake, std::chrono::milliseconds time) noexcept override
    {
        return channel_.waitForEvent(what, wake, time);
    }

private:
    SystemChannel channel_;
    HANDLE event_ = nullptr;  // for the overlapped writes
    bool locked_ = false;
};

}  // namespace

std::unique_ptr<PrinterFile> makePrinterFile() { return std::make_unique<SystemPrinterFile>(); }
