#pragma once

#include "console/break_flag.h"
#include "platform/queued_keyboard.h"

#include <chrono>
#include <optional>

// The page's keyboard: the bytes the page makes of the browser's keys (those
// an xterm sends for them), decoded as a terminal's, each key whole (see
// KeyQueue); or a script's stream of bytes, read as a stream of bytes is on
// every system. A wait for a key gives the page back to the browser until a
// key comes. The break key (Ctrl+\, which the page also sends for Ctrl+Pause
// and its break button) raises the break; the end of the input, once the
// queue is empty, acts as the break.
class WebKeyboard final : public QueuedKeyboard {
public:
    explicit WebKeyboard(BreakFlag& breakFlag);

private:
    // Takes every byte typed so far into the queue.
    void readAvailable() override;
    void waitForInput(std::optional<std::chrono::milliseconds> limit) override;
    void dropTypedAhead() override;
};
