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
    : QueuedKeyboard(KeyQueue::Source::wholeKeys, breakFlag), input_(input), breakEvent_(breakEvent) {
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

void ConsoleKeyboard::waitForInput(std::optional<std::chrono::milliseconds>) {
    // Keys read now end the wait; keys queued before do not, so that a
    // wait for the window to grow still looks at it round after round.
    const std::size_t queued = queue().size();
    readAvailable();
    if (queue().ended() || queue().size() != queued || breakFlag().requested()) {
        return;
    }
    std::array<HANDLE, 2> waited{input_, breakEvent_};
    const DWORD count = breakEvent_ != nullptr ? 2 : 1;
    const DWORD woke = WaitForMultipleObjects(count, waited.data(), FALSE, static_cast<DWORD>(roundLength.count()));
    if (woke == WAIT_FAILED) {
        queue().endInput();
        return;
    }
    if (woke == WAIT_OBJECT_0) {
        readAvailable();
    }
    woken();
}

void ConsoleKeyboard::dropTypedAhead() { FlushConsoleInputBuffer(input_); }

void ConsoleKeyboard::readAvailable() {
    // A console that gives no more input ends the run as the break.
    while (!queue().ended()) {
        DWORD waiting = 0;
        if (!GetNumberOfConsoleInputEvents(input_, &waiting)) {
            queue().endInput();
            return;
        }
        if (waiting == 0) {
            return;
        }
        std::array<INPUT_RECORD, 64> records;
        DWORD read = 0;
        if (!ReadConsoleInputW(input_, records.data(), std::min<DWORD>(waiting, records.size()), &read)) {
            queue().endInput();
            return;
        }
        take(std::span<const INPUT_RECORD>(records.data(), read));
    }
}

void ConsoleKeyboard::take(std::span<const INPUT_RECORD> records) {
    for (const INPUT_RECORD& record : records) {
        if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
            woken();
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
            queue().take(*input);
            if (breakEvent_ != nullptr) {
                SetEvent(breakEvent_);
            }
            continue;
        }
        const WORD repeats = std::clamp<WORD>(event.wRepeatCount, 1, longestRepeat);
        for (WORD i = 0; i < repeats; ++i) {
            queue().take(*input);
        }
    }
}
