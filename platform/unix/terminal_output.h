#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

// The one way the display's bytes reach the terminal. ncurses writes into a
// pipe of the program's own (its stream's descriptor is turned into that
// pipe once ncurses has read the terminal's description, modes and size);
// the bytes of one screen update, ncurses' and the display's own, are then
// sent together in one write.
//
// The terminal is written without blocking. While it takes nothing (a frozen
// window, a stalled connection), the wait for room also hears the signals'
// wake pipe; once a break is asked for, the rest of the output is given up
// and nothing more is sent.
class TerminalOutput {
public:
    // `terminal`: the terminal's descriptor; `wakeFd`: readable once a signal
    // came (-1 for none); `breakRequested`: whether a break was asked for.
    TerminalOutput(int terminal, int wakeFd, std::function<bool()> breakRequested);
    ~TerminalOutput();
    TerminalOutput(const TerminalOutput&) = delete;
    TerminalOutput& operator=(const TerminalOutput&) = delete;

    // The stream to hand to ncurses: on the terminal until capture() turns
    // it into the pipe.
    std::FILE* stream() const { return stream_; }
    // From now on ncurses writes into the pipe. False if it could not be
    // done; ncurses then writes to the terminal itself.
    bool capture();

    // The display's own bytes, after what ncurses wrote so far.
    void add(std::string_view bytes);
    // Takes in what ncurses wrote, then sends everything gathered in one write.
    void send();
    // What ncurses wrote is dropped, unsent (at the end, after giving up).
    void discard();

    // The descriptor the bytes go out on, for a signal handler's last words:
    // it never blocks where the terminal could be opened anew.
    int descriptor() const { return out_; }
    std::size_t bytesSent() const { return sent_; }

private:
    void takeCaptured();
    // Waits until the terminal takes bytes or a signal came; false when the
    // output is to be given up.
    bool waitForRoom();
    void writeAll();

    int wakeFd_;
    std::function<bool()> breakRequested_;
    int out_ = -1;           // the terminal, opened anew without blocking; or terminal_
    bool ownOut_ = false;
    bool toggleBlocking_ = false;  // out_ shares the terminal's blocking mode
    std::FILE* stream_ = nullptr;  // ncurses' stream
    int pipeRead_ = -1;
    bool captured_ = false;
    bool givenUp_ = false;
    bool wakeTaken_ = false;
    std::string pending_;
    std::size_t sent_ = 0;
};
