#pragma once

#include "console/printer_port.h"
#include "platform/printer_file.h"
#include "platform/printer_notes.h"
#include "platform/printer_wait.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

// A printer that is a file, a device or a FIFO, opened for appending at the
// first byte of each report and closed at its end, so that a run that prints
// nothing creates nothing and earlier reports are kept. The report holds the
// file's exclusive lock from its first byte to its end, so that runs printing
// to one file at once each leave their report whole; a lock that another
// run keeps for the time-out is a time-out. A target that cannot be opened
// is a time-out, and is tried again at the next byte. A FIFO is waited for
// at the report's end until its reader has taken every byte; one that
// leaves with bytes untaken is an I/O error.
class FilePrinterPort final : public PrinterPort {
public:
    // `path` in UTF-8.
    FilePrinterPort(std::string path, std::chrono::milliseconds timeout, PrinterWait wait, PrinterNotes& notes);
    ~FilePrinterPort() override;
    FilePrinterPort(const FilePrinterPort&) = delete;
    FilePrinterPort& operator=(const FilePrinterPort&) = delete;

    std::uint8_t sendByte(std::uint8_t byte) noexcept override;
    PrinterBytesSent sendBytes(std::span<const std::uint8_t> bytes) noexcept override;
    std::uint8_t endReport() noexcept override;

private:
    std::uint8_t open() noexcept;
    std::uint8_t lock() noexcept;
    std::uint8_t waitUntilAllRead() noexcept;

    std::string path_;
    std::chrono::milliseconds timeout_;
    PrinterWait wait_;
    PrinterNotes& notes_;
    std::unique_ptr<PrinterFile> file_;
};
