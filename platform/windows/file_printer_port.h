#pragma once

#include "console/printer_port.h"
#include "platform/printer_notes.h"
#include "platform/windows/printer_wait.h"

#include <chrono>
#include <cstdint>
#include <string>

#include <windows.h>

// A printer that is a file or a device (PRN, LPT1), opened for appending at
// the first byte of each report and closed at its end, so that a run that
// prints nothing creates nothing and earlier reports are kept. The report
// holds the file's exclusive lock from its first byte to its end, so that
// runs printing to one file at once each leave their report whole; a lock
// that another run keeps for the time-out is a time-out.
class FilePrinterPort final : public PrinterPort {
public:
    FilePrinterPort(std::wstring path, std::chrono::milliseconds timeout, PrinterWait wait, PrinterNotes& notes);
    ~FilePrinterPort() override;
    FilePrinterPort(const FilePrinterPort&) = delete;
    FilePrinterPort& operator=(const FilePrinterPort&) = delete;

    std::uint8_t sendByte(std::uint8_t byte) noexcept override;
    // A disk file takes a run in one write; where that write fails or falls
    // short, the rest goes a byte at a time, so that the first byte not
    // taken is the one named. A device or a pipe goes a byte at a time.
    PrinterBytesSent sendBytes(std::span<const std::uint8_t> bytes) noexcept override;
    std::uint8_t endReport() noexcept override;

private:
    std::uint8_t open() noexcept;
    std::uint8_t lock() noexcept;
    bool closeFile() noexcept;

    std::wstring path_;
    std::chrono::milliseconds timeout_;
    PrinterWait wait_;
    PrinterNotes& notes_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    HANDLE event_ = nullptr;  // for the overlapped writes
    bool overlapped_ = false;  // a target whose writes may have to be waited for
    bool locked_ = false;
};
