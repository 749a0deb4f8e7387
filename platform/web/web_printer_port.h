#pragma once

#include "console/printer_port.h"

#include <cstdint>
#include <vector>

// The printer of the page: each report's bytes kept until its end, then
// handed to the page, which offers them as a file to download (the bytes a
// Unix program writes to its printer file) and as pages to print. A browser
// takes every byte: the printer never times out, runs out of paper or fails.
class WebPrinterPort final : public PrinterPort {
public:
    WebPrinterPort() = default;
    // A report cut short by the end of the program is handed over as it
    // stands, as a printer file would keep it.
    ~WebPrinterPort() override;
    WebPrinterPort(const WebPrinterPort&) = delete;
    WebPrinterPort& operator=(const WebPrinterPort&) = delete;

    std::uint8_t sendByte(std::uint8_t byte) override;
    std::uint8_t endReport() override;
    // Hands over a report that the end of the program cut short.
    void endRun(bool) noexcept override { handOver(); }
    // The reports printed to their end.
    int reportsPrinted() const { return reportsPrinted_; }

private:
    void handOver() noexcept;

    std::vector<std::uint8_t> report_;
    int reportsPrinted_ = 0;
};
