#include "platform/windows/byte_keyboard.h"

#include <cstdint>
#include <span>
#include <thread>

ByteKeyboard::ByteKeyboard(HANDLE input, HANDLE breakEvent, BreakFlag& breakFlag)
    : QueuedKeyboard(KeyQueue::Source::byteStream, breakFlag),
      input_(input),
      breakEvent_(breakEvent),
      pipe_(GetFileType(input) == FILE_TYPE_PIPE) {}

std::optional<DWORD> ByteKeyboard::bytesInPipe() {
    if (!pipe_) {
        return std::nullopt;
    }
    DWORD available = 0;
    if (!PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr)) {
        // A pipe whose writer is gone: the read tells the end.
        return 1;
    }
    return available;
}

void ByteKeyboard::readOnce(bool wait) {
    if (pipe_) {
        // A pipe cannot be waited on together with the break: it is looked
        // at in rounds.
        while (bytesInPipe().value_or(0) == 0) {
            if (!wait || breakFlag().requested()) {
                return;
            }
            if (breakEvent_ != nullptr) {
                WaitForSingleObject(breakEvent_, static_cast<DWORD>(pipeRound.count()));
            } else {
                std::this_thread::sleep_for(pipeRound);
            }
        }
    }
    if (!wait && !pipe_ && GetFileType(input_) != FILE_TYPE_DISK) {
        // A device (the console itself, NUL) could keep a read waiting.
        return;
    }
    std::uint8_t bytes[256];
    DWORD count = 0;
    if (ReadFile(input_, bytes, sizeof bytes, &count, nullptr) && count > 0) {
        queue().takeBytes(std::span<const std::uint8_t>(bytes, count));
        return;
    }
    // End of file, a pipe whose writer closed it, or a read that fails:
    // what was begun counts.
    queue().endInput();
}
