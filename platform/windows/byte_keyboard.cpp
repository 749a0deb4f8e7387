#include "platform/windows/byte_keyboard.h"

#include <thread>

ByteKeyboard::ByteKeyboard(HANDLE input, HANDLE breakEvent, BreakFlag& breakFlag)
    : input_(input), breakEvent_(breakEvent), breakFlag_(breakFlag), pipe_(GetFileType(input) == FILE_TYPE_PIPE) {}

std::optional<Key> ByteKeyboard::waitKey() {
    for (;;) {
        if (breakFlag_.requested()) {
            return std::nullopt;
        }
        if (!queue_.empty()) {
            const KeyboardInput input = queue_.front();
            queue_.pop_front();
            if (input.kind == KeyboardInput::Kind::breakKey) {
                breakFlag_.request();
                return std::nullopt;
            }
            return input.key;
        }
        if (endOfInput_) {
            breakFlag_.request();
            return std::nullopt;
        }
        readOnce(true);
    }
}

bool ByteKeyboard::keyPending() {
    if (queue_.empty() && !endOfInput_) {
        readOnce(false);
    }
    return !queue_.empty();
}

void ByteKeyboard::discardTypeAhead() {
    queue_.clear();
    decoder_.reset();
}

void ByteKeyboard::lookForBreak() {
    if (!endOfInput_) {
        readOnce(false);
    }
}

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
            if (!wait || breakFlag_.requested()) {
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
    unsigned char bytes[256];
    DWORD count = 0;
    std::vector<KeyboardInput> inputs;
    if (ReadFile(input_, bytes, sizeof bytes, &count, nullptr) && count > 0) {
        for (DWORD i = 0; i < count; ++i) {
            decoder_.feed(bytes[i], inputs);
        }
        take(inputs);
        return;
    }
    // End of file, a pipe whose writer closed it, or a read that fails:
    // what was begun counts.
    endOfInput_ = true;
    decoder_.timeOut(inputs);
    take(inputs);
}

void ByteKeyboard::take(const std::vector<KeyboardInput>& inputs) {
    // The break key waits its turn behind the keys read before it.
    queue_.insert(queue_.end(), inputs.begin(), inputs.end());
}
