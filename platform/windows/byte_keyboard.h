#pragma once

#include "console/break_flag.h"
#include "platform/queued_keyboard.h"

#include <chrono>
#include <optional>

#include <windows.h>

// The keys of a run whose standard input is not a console: the bytes of a
// pipe or a file, read as a stream of typed bytes (see KeyQueue). The end of
// the input acts as the break once the queue is empty; so does the break key
// (byte 1Ch) once the keys before it are read.
class ByteKeyboard final : public QueuedKeyboard {
public:
    // A wait for the bytes of a pipe looks at the pipe this often, and ends
    // when `breakEvent` (null for none) is set.
    static constexpr std::chrono::milliseconds pipeRound{10};

    ByteKeyboard(HANDLE input, HANDLE breakEvent, BreakFlag& breakFlag);

private:
    void readAvailable() override { readOnce(false); }
    // A stream of bytes has no Esc timing: there is never a limit.
    void waitForInput(std::optional<std::chrono::milliseconds>) override { readOnce(true); }
    void dropTypedAhead() override {}

    // Reads once, waiting for bytes when `wait` (a pipe is only read from
    // when it has bytes, and a wait for them ends at the break).
    void readOnce(bool wait);
    // How many bytes a pipe holds now; nothing when the input is no pipe.
    std::optional<DWORD> bytesInPipe();

    HANDLE input_;
    HANDLE breakEvent_;
    bool pipe_ = false;
};
