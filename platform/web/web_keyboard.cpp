/*
 * Moves the page's bytes into the key queue, suspending the program only when the queue leaves
 * nothing to act on.
 */
#include "platform/web/web_keyboard.h"

#include "platform/web/web_host.h"

#include <cstdint>
#include <span>

WebKeyboard::WebKeyboard(BreakFlag& breakFlag)
    : QueuedKeyboard(web_host::typedKeys() ? KeyQueue::Source::wholeKeys : KeyQueue::Source::byteStream,
                     breakFlag) {}

void WebKeyboard::waitForInput(std::optional<std::chrono::milliseconds>) {
    readAvailable();
    // Keys already queued, an ended input or a pending break must be acted on at once, not after
    // another key.
    if (queue().empty() && !queue().ended() && !breakFlag().requested()) {
        web_host::awaitBytes();
        readAvailable();
    }
}

void WebKeyboard::dropTypedAhead() { web_host::dropBytes(); }

void WebKeyboard::readAvailable() {
    std::uint8_t bytes[256];
    while (!queue().ended()) {
        // A count of 0 leaves the input open for a later call; -1 ends it for good.
        const int count = web_host::takeBytes(bytes, sizeof bytes);
        if (count < 0) {
            queue().endInput();
        } else if (count == 0) {
            return;
        } else {
            queue().takeBytes(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(count)));
        }
    }
}
