#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What the printer target did in a run, told on standard error once the
// terminal has been given back: the screen's error report names only the
// error, these notes say which target and why.
struct PrinterNotes {
    // Why printing stopped, when it did.
    enum class Trouble {
        none,
        cannotOpen,       // the file or device: `error`
        stillLocked,      // another run held the file's lock for the time-out
        writeFailed,      // a write or the close: `error`
        nothingTaken,     // the target took no byte for the time-out
        cannotStart,      // the command could not be started: `error`
        stoppedReading,   // the command ended before it had read the report
        failed,           // the command read the report and ended in failure
        readerLeft,       // a FIFO's reader went with `untaken` bytes left
        wantedTerminal,   // the command was stopped for using the terminal
    };

    // The printer as the user named it: a path, or "|command".
    std::string target;
    std::chrono::milliseconds timeout{};
    int reportsPrinted = 0;

    Trouble trouble = Trouble::none;
    int error = 0;
    // How a command ended, when it was waited for: its exit status, or the
    // signal that ended it.
    std::optional<int> exitStatus;
    std::optional<int> exitSignal;
    // The bytes a FIFO's reader left untaken.
    int untaken = 0;
    // The program had to end the command; with the signal it sent, where
    // the system ends processes by signals.
    bool endedByProgram = false;
    std::optional<int> endedWith;
    // The command had taken the whole report when the break came, and was
    // left to finish on its own.
    bool leftRunning = false;
    // The break cut a report while the command took it: the bytes it had
    // been given, and the command, left to finish on what it has.
    bool cutByBreak = false;
    long long bytesGiven = 0;
    long long commandPid = 0;

    // What the commands wrote to their standard error, up to `wordsLimit`.
    std::string commandWords;
    bool commandWordsCut = false;
    static constexpr std::size_t wordsLimit = 4096;

    // Keeps what a command wrote, as much as the limit allows.
    void addCommandWords(const char* bytes, std::size_t count);
};

// How the system words what the notes only hold as numbers.
struct PrinterNotesWords {
    std::string (*error)(int error);            // the reason for an error number
    std::string (*signalName)(int signal);      // a signal's name, empty when it has none
    std::string (*exitStatus)(int exitStatus);  // an exit status as a number
};

// The notes as lines of text, UTF-8, in the system's `words`; empty when
// there is nothing to tell. For a terminal, what the notes quote (the
// target's name, what a command wrote) shows its control bytes as visible
// letters.
enum class QuotedText {
    asItIs,        // for a file or a pipe
    visibleUtf8,   // for a terminal that shows UTF-8
    visibleAscii,  // for a terminal of single bytes: every byte above 7Fh as \xNN
};
std::string printerNotesText(const PrinterNotes& notes, const PrinterNotesWords& words,
                             QuotedText quoted = QuotedText::asItIs);

// Text from outside the program made safe to show on a terminal: every
// control byte, escape and carriage return included, as ^ and a letter (^[,
// ^M, ^? for DEL), the C1 controls and the bytes that are not UTF-8 as \xNN;
// line ends and tabs are kept when `keepLines`.
std::string visibleOnTerminal(std::string_view text, bool keepLines, QuotedText quoted);
