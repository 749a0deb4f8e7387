#pragma once

#include "console/break_flag.h"
#include "console/keyboard.h"
#include "platform/key_decoder.h"

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <termios.h>

// The keyboard of a terminal, or a stream of bytes standing for it. Keys typed
// ahead wait, decoded, in the queue until the program reads them. The end of
// the input (end of file, a hang-up) acts as the break once the queue is empty.
class TtyKeyboard final : public Keyboard {
public:
    // The longest wait for the rest of an escape sequence after Esc.
    static constexpr std::chrono::milliseconds escapeTimeout{50};

    // Reads keys from `fd`. `wakeFd` becomes readable when a signal wants the
    // wait to look at its flags (-1 for none). A terminal is put into the
    // keyboard's mode: no echo, no line editing, bytes as typed, and only
    // Ctrl+\ left as a signal key (SIGQUIT, the break, even while the program
    // is busy); Ctrl+C and Ctrl+Z arrive as plain bytes.
    TtyKeyboard(int fd, int wakeFd, BreakFlag& breakFlag);
    ~TtyKeyboard() override;
    TtyKeyboard(const TtyKeyboard&) = delete;
    TtyKeyboard& operator=(const TtyKeyboard&) = delete;

    std::optional<Key> waitKey() override;
    bool keyPending() override;
    void discardTypeAhead() override;

    // Called when a signal has woken the wait, for what else it asks (a new
    // terminal size).
    void setWakeHandler(std::function<void()> handler) { wakeHandler_ = std::move(handler); }
    // Gives the terminal the modes it had; also done on destruction.
    void restoreTerminal();
    // The terminal's modes as found, when the input is a terminal.
    const std::optional<termios>& foundModes() const { return foundModes_; }

private:
    void readAvailable();
    void take(const std::vector<KeyboardInput>& inputs);
    void expireEscapeIfDue();
    int pollTimeout() const;

    int fd_;
    int wakeFd_;
    BreakFlag& breakFlag_;
    std::optional<termios> foundModes_;
    bool modesChanged_ = false;
    KeyDecoder decoder_;
    std::deque<Key> queue_;
    bool endOfInput_ = false;
    std::optional<std::chrono::steady_clock::time_point> escapeDeadline_;
    std::function<void()> wakeHandler_;
};
