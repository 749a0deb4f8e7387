#pragma once

#include "console/printer_port.h"
#include "platform/printer_notes.h"
#include "platform/unix/printer_wait.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

// A printer that is a command run by /bin/sh -c: started at the first byte of
// each report with the bytes on its standard input, closed and waited for at
// the report's end. A command that exits with a failure, or ends before it has
// read everything, is an I/O error; one that takes no byte within the time-out
// is a time-out. Once it has read the whole report it may take as long as it
// needs to finish. What it writes to its standard error is kept for the notes.
// A command stopped for using the terminal is ended at once, an I/O error. A
// break never ends a command that may still be taking what it was sent: it
// is left to finish on its own.
class CommandPrinterPort final : public PrinterPort {
public:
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
    std::uint8_t endIfStoppedForTerminal() noexcept;
    void leaveRunning() noexcept;
    bool start() noexcept;
    std::uint8_t waitUntilAllRead() noexcept;
    std::uint8_t waitForExit(std::optional<std::chrono::milliseconds> limit) noexcept;
    bool reap(bool block) noexcept;
    void stopCommand(std::chrono::milliseconds grace) noexcept;
    void collectWords() noexcept;
    void closePipe() noexcept;
    void closeWords() noexcept;

    std::string command_;
    std::chrono::milliseconds timeout_;
    PrinterWait wait_;
    PrinterNotes& notes_;
    int pipe_ = -1;   // the write end of the command's standard input
    int words_ = -1;  // the read end of its standard error
    pid_t commandPid_ = -1;
    bool faulted_ = false;
    bool timedOut_ = false;
    bool allTaken_ = false;  // the command has read the whole report
    long long bytesGiven_ = 0;  // written to its standard input in this report
};
