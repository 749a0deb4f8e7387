#include "platform/windows/console_keyboard.h"

#include "platform/windows/console_key.h"

#include <algorithm>
#include <array>

namespace {

// A key held down comes as one event with a count; more than a line holds
// means nothing more.
constexpr WORD longestRepeat = 256;

DWORD keyboardMode(DWORD found) {
    // Key events as typed: no processed input (Ctrl+C is a key), no line
    // input, no echo, no mouse, no terminal sequences; the buffer's size
    // changes told. Quick edit and insert stay as the user has them.
    return ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS | (found & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE));
}

}  // namespace

ConsoleKeyboard::ConsoleKeyboard(HANDLE input, HANDLE breakEvent, BreakFlag& breakFlag)
    : input_(input), breakEvent_(breakEvent), breakFlag_(breakFlag) {
    if (GetConsoleMode(input_, &foundMode_)) {
        modeChanged_ = SetConsoleMode(input_, keyboardMode(foundMode_)) != 0;
    }
}

ConsoleKeyboard::~ConsoleKeyboard() { restoreConsole(); }

void ConsoleKeyboard::restoreConsole() {
    if (modeChanged_) {
        SetConsoleMode(input_, foundMode_);
        modeChanged_ = false;
    }
}

std::optional<Key> ConsoleKeyboard::waitKey() {
    for (;;) {
        if (breakFlag_.requested()) {
            return std::nullopt;
        }
        if (!queue_.empty()) {
            const Key key = queue_.front();
            queue_.pop_front();
            return key;
        }
        awaitInput();
    }
}

void ConsoleKeyboard::awaitInput() {
    readAvailable();
    if (inputGone_) {
        // A console that gives no more input ends the run as the break.
        breakFlag_.request();
        return;
    }
    if (!queue_.empty() || breakFlag_.requested()) {
        return;
    }
    std::array<HANDLE, 2> waited{input_, breakEvent_};
    const DWORD count = breakEvent_ != nullptr ? 2 : 1;
    const DWORD woken = WaitForMultipleObjects(count, waited.data(), FALSE, static_cast<DWORD>(roundLength.count()));
    if (woken == WAIT_FAILED) {
        inputGone_ = true;
        return;
    }
    if (woken == WAIT_OBJECT_0) {
        readAvailable();
    }
    if (wakeHandler_) {
        wakeHandler_();
    }
}

bool ConsoleKeyboard::keyPending() {
    if (queue_.empty()) {
        readAvailable();
    }
    return !queue_.empty();
}

void ConsoleKeyboard::discardTypeAhead() {
    queue_.clear();
    FlushConsoleInputBuffer(input_);
}

void ConsoleKeyboard::lookForBreak() {
    if (++asksSinceClock_ < asksPerClockRead) {
        return;
    }
    asksSinceClock_ = 0;
    if (std::chrono::steady_clock::now() < nextLook_) {
        return;
    }
    lookForBreakNow();
}

void ConsoleKeyboard::lookForBreakNow() {
    nextLook_ = std::chrono::steady_clock::now() + breakLookInterval;
    readAvailable();
}

void ConsoleKeyboard::readAvailable() {
    if (inputGone_) {
        return;
    }
    for (;;) {
        DWORD waiting = 0;
        if (!GetNumberOfConsoleInputEvents(input_, &waiting)) {
            inputGone_ = true;
            return;
        }
        if (waiting == 0) {
            return;
        }
        std::array<INPUT_RECORD, 64> records;
        DWORD read = 0;
        if (!ReadConsoleInputW(input_, records.data(), std::min<DWORD>(waiting, records.size()), &read)) {
            inputGone_ = true;
            return;
        }
        take(std::span<const INPUT_RECORD>(records.data(), read));
    }
}

void ConsoleKeyboard::take(std::span<const INPUT_RECORD> records) {
    for (const INPUT_RECORD& record : records) {
        if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
            if (wakeHandler_) {
                wakeHandler_();
            }
            continue;
        }
        if (record.EventType != KEY_EVENT) {
            continue;
        }
        const KEY_EVENT_RECORD& event = record.Event.KeyEvent;
        const std::optional<KeyboardInput> input = inputOfKeyEvent(event);
        if (!input) {
            continue;
        }
        if (input->kind == KeyboardInput::Kind::breakKey) {
            breakFlag_.request();
            if (breakEvent_ != nullptr) {
                SetEvent(breakEvent_);
            }
            continue;
        }
        const WORD repeats = std::clamp<WORD>(event.wRepeatCount, 1, longestRepeat);
        for (WORD i = 0; i < repeats; ++i) {
            queue_.push_back(input->key);
        }
    }
}
