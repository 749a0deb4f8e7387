#pragma once

#include "platform/printer_channel.h"
#include "platform/printer_notes.h"

#include <memory>
#include <optional>
#include <string>

// A command run by the system's shell as a printer target, as each system's
// side starts, watches and ends it; the channel is the command's standard
// input. The rules of its use (when it starts, how long it is waited for,
// what its end means) are CommandPrinterPort's.
class PrinterCommand : public PrinterChannel {
public:
    // Starts `command` (UTF-8) by the system's shell, in a group of its own
    // so that ending it ends what it started, with the channel as its
    // standard input, its standard output thrown away (it never writes over
    // the screen) and its standard error kept for `collectWords`. 0, or
    // the system's error.
    virtual int start(const std::string& command) noexcept = 0;
    // Started, and neither reaped nor left.
    virtual bool running() const noexcept = 0;
    // Closes the command's standard input: it reads the end of its input.
    virtual void closeInput() noexcept = 0;
    // Adds what the command has written to its standard error so far to the
    // notes, without waiting.
    virtual void collectWords(PrinterNotes& notes) noexcept = 0;
    virtual void closeWords() noexcept = 0;
    // The command has stopped for using the terminal, where it would wait
    // for ever.
    virtual bool stoppedForTerminal() noexcept = 0;

    // How a command ended: its exit status, or the signal that ended it;
    // neither when it cannot be known, or the program ended it.
    struct End {
        std::optional<int> status;
        std::optional<int> signal;
    };
    // When the command has ended (waiting for it when `block`): how. The
    // command is no longer running then.
    virtual std::optional<End> reap(bool block) noexcept = 0;
    // Ends the command and what it started, politely or for certain; the
    // signal sent, where the system ends processes by signals.
    virtual std::optional<int> endGroup(bool certain) noexcept = 0;
    // The program lets the command go on by itself: it no longer waits for
    // it nor ends it.
    virtual void leave() noexcept = 0;
    // The system's number for the command's process.
    virtual long long processId() const noexcept = 0;
};

std::unique_ptr<PrinterCommand> makePrinterCommand();
