#pragma once

#include "console/printer_port.h"

#include <chrono>
#include <cstdint>
#include <string>

// A printer that is a file, a device or a FIFO, opened for appending at the
// first byte of each report and closed at its end, so that a run that prints
// nothing creates nothing and earlier reports are kept.
class FilePrinterPort final : public PrinterPort {
public:
    FilePrinterPort(std::string path, std::chrono::milliseconds timeout);
    ~FilePrinterPort() override;
    FilePrinterPort(const FilePrinterPort&) = delete;
    FilePrinterPort& operator=(const FilePrinterPort&) = delete;

    std::uint8_t sendByte(std::uint8_t byte) noexcept override;
    std::uint8_t endReport() noexcept override;

private:
    std::string path_;
    std::chrono::milliseconds timeout_;
    int fd_ = -1;
};
