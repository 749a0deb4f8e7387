#pragma once

#include "console/break_flag.h"
#include "console/keyboard.h"
#include "console/key_decoder.h"

#include <deque>
#include <optional>
#include <vector>

// The page's keyboard: the bytes the page makes of the browser's keys (those
// an xterm sends for them), decoded by the same decoder as a terminal's. A
// wait for a key gives the page back to the browser until a key comes. The
// break key (Ctrl+\, which the page also sends for Ctrl+Pause and its break
// button) raises the break; the end of the input, once the queue is empty,
// acts as the break, as it does for a stream of bytes on Unix.
class WebKeyboard final : public Keyboard {
public:
    explicit WebKeyboard(BreakFlag& breakFlag);

    std::optional<Key> waitKey() override;
    bool keyPending() override;
    void discardTypeAhead() override;
    void lookForBreak() override { takeTyped(); }

private:
    // Takes every byte typed so far into the queue.
    void takeTyped();
    void take(const std::vector<KeyboardInput>& inputs);

    BreakFlag& breakFlag_;
    // Typed keys come whole: a lone Esc needs no wait to be told apart.
    bool typedKeys_;
    KeyDecoder decoder_;
    std::deque<Key> queue_;
    bool endOfInput_ = false;
};
