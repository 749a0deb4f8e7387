#pragma once

#include "console/break_flag.h"
#include "console/keyboard.h"
#include "console/key_decoder.h"
#include "platform/input_wait.h"

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <span>

#include <windows.h>

// The keyboard of a Windows console: its key events, read with the console's
// processed input, line input and echo off, so that Ctrl+C is a key. Keys typed
// ahead wait in the queue until the program reads them. The break key
// (Ctrl+\) raises the break and is never queued; the break event, set by the
// console's Ctrl+Break handler, ends every wait.
class ConsoleKeyboard final : public Keyboard, public InputWait {
public:
    // The waits are made in rounds this long, so that a window that changed
    // its size is followed even when the console tells nothing of it.
    static constexpr std::chrono::milliseconds roundLength{100};
    // As on a terminal, the looks for the break key between waits are at
    // least this far apart, and the clock is read at every few asks only.
    static constexpr std::chrono::microseconds breakLookInterval{20};
    static constexpr int asksPerClockRead = 8;

    ConsoleKeyboard(HANDLE input, HANDLE breakEvent, BreakFlag& breakFlag);
    ~ConsoleKeyboard() override;
    ConsoleKeyboard(const ConsoleKeyboard&) = delete;
    ConsoleKeyboard& operator=(const ConsoleKeyboard&) = delete;

    std::optional<Key> waitKey() override;
    bool keyPending() override;
    void discardTypeAhead() override;
    void lookForBreak() override;
    // The same look at once, as a wait that asks for the break now and then
    // (the printer's) needs it.
    void lookForBreakNow() override;

    // Called after every round of a wait and when the console says its
    // buffer changed size.
    void setWakeHandler(std::function<void()> handler) { wakeHandler_ = std::move(handler); }
    // Waits one round for something to happen: keys (taken into the queue,
    // the break key raising the break), the break, or the end of the round.
    void awaitInput() override;
    // Gives the console's input the modes it had; also done on destruction.
    void restoreConsole();

    // Takes console input records as if read: keys queued, the break key
    // raising the break.
    void take(std::span<const INPUT_RECORD> records);

private:
    // Reads what is there without waiting.
    void readAvailable();

    HANDLE input_;
    HANDLE breakEvent_;
    BreakFlag& breakFlag_;
    DWORD foundMode_ = 0;
    bool modeChanged_ = false;
    bool inputGone_ = false;
    std::deque<Key> queue_;
    std::function<void()> wakeHandler_;
    std::chrono::steady_clock::time_point nextLook_{};
    int asksSinceClock_ = asksPerClockRead - 1;  // the first ask reads the clock
};
