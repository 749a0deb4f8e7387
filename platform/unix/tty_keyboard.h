#pragma once

#include "console/break_flag.h"
#include "platform/queued_keyboard.h"

#include <chrono>
#include <optional>
#include <termios.h>

// The keyboard of a terminal, or a stream of bytes standing for it (see
// KeyQueue for what each means). The end of the input (end of file, a
// hang-up) acts as the break once the queue is empty.
class TtyKeyboard final : public QueuedKeyboard {
public:
    // Reads keys from `fd`. `wakeFd` becomes readable when a signal wants the
    // wait to look at its flags (-1 for none); the wake handler is then
    // called, for what else the signal asks (a new terminal size). A
    // terminal is put into the keyboard's mode: no echo, no line editing,
    // bytes as typed, and no signal keys: Ctrl+\ (the break), Ctrl+C and
    // Ctrl+Z arrive as bytes.
    TtyKeyboard(int fd, int wakeFd, BreakFlag& breakFlag);
    ~TtyKeyboard() override;
    TtyKeyboard(const TtyKeyboard&) = delete;
    TtyKeyboard& operator=(const TtyKeyboard&) = delete;

    // Puts the terminal into the keyboard's mode again, after someone else
    // (the shell, while the program was stopped) changed it.
    void resumeModes();
    // Gives the terminal the modes it had; also done on destruction.
    void restoreTerminal();

private:
    void readAvailable() override;
    // A look serves a wake too.
    void readForLook() override { serve(0); }
    void waitForInput(std::optional<std::chrono::milliseconds> limit) override;
    void dropTypedAhead() override;

    // Takes what is there within the time-out (-1: none): keys, a wake, the
    // end.
    void serve(int timeoutMilliseconds);
    void takeWake();
    void readInput();

    int fd_;
    int wakeFd_;
    std::optional<termios> foundModes_;
    bool modesChanged_ = false;
};
