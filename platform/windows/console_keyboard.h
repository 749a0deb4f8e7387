#pragma once

#include "console/break_flag.h"
#include "platform/queued_keyboard.h"

#include <chrono>
#include <optional>
#include <span>

#include <windows.h>

// The keyboard of a Windows console: its key events, read with the console's
// processed input, line input and echo off, so that Ctrl+C is a key. The
// keys come whole (see KeyQueue); the break key (Ctrl+\) also sets the break
// event, and that event, set by the console's Ctrl+Break handler, ends every
// wait.
class ConsoleKeyboard final : public QueuedKeyboard {
public:
    // The waits are made in rounds this long, so that a window that changed
    // its size is followed even when the console tells nothing of it: the
    // wake handler is called after every round and when the console says its
    // buffer changed size.
    static constexpr std::chrono::milliseconds roundLength{100};

    ConsoleKeyboard(HANDLE input, HANDLE breakEvent, BreakFlag& breakFlag);
    ~ConsoleKeyboard() override;
    ConsoleKeyboard(const ConsoleKeyboard&) = delete;
    ConsoleKeyboard& operator=(const ConsoleKeyboard&) = delete;

    // Gives the console's input the modes it had; also done on destruction.
    void restoreConsole();

    // Takes console input records as if read: keys queued, the break key
    // raising the break.
    void take(std::span<const INPUT_RECORD> records);

private:
    void readAvailable() override;
    // One round: the keys' limit never applies, as they come whole.
    void waitForInput(std::optional<std::chrono::milliseconds> limit) override;
    void dropTypedAhead() override;

    HANDLE input_;
    HANDLE breakEvent_;
    DWORD foundMode_ = 0;
    bool modeChanged_ = false;
};
