#pragma once

#include "console/break_flag.h"
#include "console/keyboard.h"
#include "console/key_decoder.h"
#include "platform/input_wait.h"

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <termios.h>

// The keyboard of a terminal, or a stream of bytes standing for it. Keys typed
// ahead wait, decoded, in the queue until the program reads them. The end of
// the input (end of file, a hang-up) acts as the break once the queue is empty.
// In a terminal the break key acts as soon as it is read, ahead of the keys
// typed before it; in a stream of bytes it waits its turn in the queue, and
// what the bytes mean never depends on when they come.
class TtyKeyboard final : public Keyboard, public InputWait {
public:
    // The longest wait, in a terminal, for the rest of an escape sequence
    // after Esc; a stream of bytes is waited for as long as it stays open.
    static constexpr std::chrono::milliseconds escapeTimeout{50};

    // The looks for the break key between waits are at least this far apart,
    // so that the table's many writes cost about what they did; a break is
    // still taken long before a person could tell.
    static constexpr std::chrono::microseconds breakLookInterval{20};
    static constexpr int asksPerClockRead = 8;

    // Reads keys from `fd`. `wakeFd` becomes readable when a signal wants the
    // wait to look at its flags (-1 for none). A terminal is put into the
    // keyboard's mode: no echo, no line editing, bytes as typed, and no
    // signal keys: Ctrl+\ (the break), Ctrl+C and Ctrl+Z arrive as bytes.
    TtyKeyboard(int fd, int wakeFd, BreakFlag& breakFlag);
    ~TtyKeyboard() override;
    TtyKeyboard(const TtyKeyboard&) = delete;
    TtyKeyboard& operator=(const TtyKeyboard&) = delete;

    std::optional<Key> waitKey() override;
    bool keyPending() override;
    void discardTypeAhead() override;
    // Reads, without waiting, what was typed (and what a signal's wake asks
    // for); the break key raises the break, the other keys are queued.
    void lookForBreak() override;
    // The same look at once, as a wait that asks for the break now and then
    // (the printer's) needs it.
    void lookForBreakNow() override;

    // Called when a signal has woken the wait, for what else it asks (a new
    // terminal size).
    void setWakeHandler(std::function<void()> handler) { wakeHandler_ = std::move(handler); }
    // Waits once for something to happen: keys (taken into the queue, the
    // break key raising the break), a wake, or the end of the input (which
    // raises the break).
    void awaitInput() override;
    // Puts the terminal into the keyboard's mode again, after someone else
    // (the shell, while the program was stopped) changed it.
    void resumeModes();
    // Gives the terminal the modes it had; also done on destruction.
    void restoreTerminal();
    // The terminal's modes as found, when the input is a terminal.
    const std::optional<termios>& foundModes() const { return foundModes_; }

private:
    void waitOnce();
    // Takes what is there within the time-out: keys, a wake, the end.
    void serve(int timeoutMilliseconds);
    void takeWake();
    void readAvailable();
    void take(const std::vector<KeyboardInput>& inputs);
    void expireEscapeIfDue();
    int pollTimeout() const;

    int fd_;
    int wakeFd_;
    BreakFlag& breakFlag_;
    std::optional<termios> foundModes_;
    bool modesChanged_ = false;
    bool terminal_;
    KeyDecoder decoder_;
    std::deque<KeyboardInput> queue_;
    bool endOfInput_ = false;
    std::optional<std::chrono::steady_clock::time_point> escapeDeadline_;
    std::function<void()> wakeHandler_;
    std::chrono::steady_clock::time_point nextLook_{};
    int asksSinceClock_ = asksPerClockRead - 1;  // the first ask reads the clock
};
