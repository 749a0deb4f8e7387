#pragma once

#include "console/printer_port.h"
#include "platform/printer_notes.h"
#include "platform/windows/printer_wait.h"

#include <chrono>
#include <cstdint>
#include <string>

#include <windows.h>

// A printer that is a command run by cmd.exe /c: started at the first byte of
// each report with the bytes on its standard input, closed and waited for at
// the report's end. The input is a pipe that holds no byte itself, so that a
// byte written is a byte the command has read: one that takes no byte within
// the time-out is a time-out, and once the last byte is written the command
// has read the whole report and may take as long as it needs to finish. A
// command that exits with a failure, or ends before it has read everything,
// is an I/O error. What it writes to its standard error is kept for the
// notes; its standard output goes nowhere, so that it never writes over the
// screen. It runs in a job of its own, so that ending it ends what it started.
class CommandPrinterPort final : public PrinterPort {
public:
    CommandPrinterPort(std::wstring command, std::chrono::milliseconds timeout, PrinterWait wait,
                       PrinterNotes& notes);
    ~CommandPrinterPort() override;
    CommandPrinterPort(const CommandPrinterPort&) = delete;
    CommandPrinterPort& operator=(const CommandPrinterPort&) = delete;

    std::uint8_t sendByte(std::uint8_t byte) noexcept override;
    std::uint8_t endReport() noexcept override;
    // A break never ends a command that may still be taking what it was
    // sent: it gets the end of its input and is left to finish on it.
    void endRun(bool byBreak) noexcept override;

private:
    bool start() noexcept;
    std::uint8_t waitForExit() noexcept;
    bool reap() noexcept;
    void stopCommand(std::chrono::milliseconds grace) noexcept;
    void collectWords() noexcept;
    void closePipe() noexcept;
    void closeWords() noexcept;
    void closeProcess() noexcept;

    std::wstring command_;
    std::chrono::milliseconds timeout_;
    PrinterWait wait_;
    PrinterNotes& notes_;
    HANDLE pipe_ = INVALID_HANDLE_VALUE;   // the write end of the command's standard input
    HANDLE words_ = INVALID_HANDLE_VALUE;  // the read end of its standard error
    HANDLE event_ = nullptr;               // for the overlapped writes
    HANDLE process_ = nullptr;             // cmd.exe, while it is not reaped
    HANDLE job_ = nullptr;                 // cmd.exe and what it starts
    bool timedOut_ = false;
    bool allTaken_ = false;  // the command has read the whole report
    long long bytesGiven_ = 0;  // written to its standard input in this report
};
