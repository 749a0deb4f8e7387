#pragma once

#include "console/break_flag.h"
#include "console/keyboard.h"
#include "console/key_decoder.h"

#include <chrono>
#include <deque>
#include <optional>
#include <vector>

#include <windows.h>

// The keys of a run whose standard input is not a console: the bytes of a
// pipe or a file, read as a stream of typed bytes (Esc followed by a
// character is two keys, CR LF one Enter). Keys wait, decoded, in the queue
// until read. The end of the input acts as the break once the queue is empty;
// so does the break key (byte 1Ch) once the keys before it are read. What the
// bytes mean never depends on when they come: the rest of a sequence is
// waited for as long as the input stays open.
class ByteKeyboard final : public Keyboard {
public:
    // A wait for the bytes of a pipe looks at the pipe this often, and ends
    // when `breakEvent` (null for none) is set.
    static constexpr std::chrono::milliseconds pipeRound{10};

    ByteKeyboard(HANDLE input, HANDLE breakEvent, BreakFlag& breakFlag);

    std::optional<Key> waitKey() override;
    bool keyPending() override;
    void discardTypeAhead() override;
    void lookForBreak() override;

private:
    // Reads once, waiting for bytes when `wait` (a pipe is only read from
    // when it has bytes, and a wait for them ends at the break).
    void readOnce(bool wait);
    // How many bytes a pipe holds now; nothing when the input is no pipe.
    std::optional<DWORD> bytesInPipe();
    void take(const std::vector<KeyboardInput>& inputs);

    HANDLE input_;
    HANDLE breakEvent_;
    BreakFlag& breakFlag_;
    bool pipe_ = false;
    KeyDecoder decoder_{KeyDecoder::Source::byteStream};
    std::deque<KeyboardInput> queue_;
    bool endOfInput_ = false;
};
