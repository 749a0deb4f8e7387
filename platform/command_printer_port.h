#pragma once

#include "console/printer_port.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <sys/types.h>

// A printer that is a command run by /bin/sh -c: started at the first byte of
// each report with the bytes on its standard input, closed and waited for at
// the report's end. A command that exits with a failure, or ends before it has
// read everything, is an I/O error; one that takes no byte within the time-out
// is a time-out.
class CommandPrinterPort final : public PrinterPort {
public:
    CommandPrinterPort(std::string command, std::chrono::milliseconds timeout);
    ~CommandPrinterPort() override;
    CommandPrinterPort(const CommandPrinterPort&) = delete;
    CommandPrinterPort& operator=(const CommandPrinterPort&) = delete;

    std::uint8_t sendByte(std::uint8_t byte) noexcept override;
    std::uint8_t endReport() noexcept override;

private:
    bool start() noexcept;
    std::uint8_t waitUntilAllRead() noexcept;
    std::uint8_t waitForExit() noexcept;
    void closePipe() noexcept;
    void killCommand() noexcept;

    std::string command_;
    std::chrono::milliseconds timeout_;
    int pipe_ = -1;  // the write end of the command's standard input
    pid_t commandPid_ = -1;
    bool faulted_ = false;
};
