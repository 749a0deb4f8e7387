#pragma once

#include "console/printer_port.h"
#include "platform/printer_command.h"
#include "platform/printer_notes.h"
#include "platform/printer_wait.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// A printer that is a command run by the system's shell: started at the
// first byte of each report with the bytes on its standard input, closed and
// waited for at the report's end. A command that exits with a failure, or
// ends before it has read everything, is an I/O error; one that takes no
// byte within the time-out is a time-out. Once it has read the whole report
// it may take as long as it needs to finish. What it writes to its standard
// error is kept for the notes. A command stopped for using the terminal is
// ended at once, an I/O error. A break never ends a command that may still
// be taking what it was sent: it is left to finish on its own.
class CommandPrinterPort final : public PrinterPort {
public:
    // `command` in UTF-8.
    CommandPrinterPort(std::string command, std::chrono::milliseconds timeout, PrinterWait wait,
                       PrinterNotes& notes);
    ~CommandPrinterPort() override;
    CommandPrinterPort(const CommandPrinterPort&) = delete;
    CommandPrinterPort& operator=(const CommandPrinterPort&) = delete;

    std::uint8_t sendByte(std::uint8_t byte) noexcept override;
    PrinterBytesSent sendBytes(std::span<const std::uint8_t> bytes) noexcept override;
    std::uint8_t endReport() noexcept override;
    void endRun(bool byBreak) noexcept override;

private:
    bool start() noexcept;
    std::uint8_t watchCommand() noexcept;
    void leaveRunning() noexcept;
    std::uint8_t waitUntilAllRead() noexcept;
    std::uint8_t waitForExit(std::optional<std::chrono::milliseconds> limit) noexcept;
    bool reap(bool block) noexcept;
    bool waitAtMost(std::chrono::milliseconds limit) noexcept;
    void stopCommand(std::chrono::milliseconds grace) noexcept;

    std::string commandLine_;
    std::chrono::milliseconds timeout_;
    PrinterWait wait_;
    PrinterNotes& notes_;
    std::unique_ptr<PrinterCommand> command_;
    bool faulted_ = false;
    bool timedOut_ = false;
    bool allTaken_ = false;     // the command has read the whole report
    bool reportSent_ = false;   // every byte of the report is in its input
    long long bytesGiven_ = 0;  // written to its standard input in this report
};
