#include "platform/web/web_keyboard.h"

#include "platform/web/web_host.h"

#include <cstdint>

WebKeyboard::WebKeyboard(BreakFlag& breakFlag)
    : breakFlag_(breakFlag),
      typedKeys_(web_host::typedKeys()),
      decoder_(typedKeys_ ? KeyDecoder::Source::terminal : KeyDecoder::Source::byteStream) {}

std::optional<Key> WebKeyboard::waitKey() {
    for (;;) {
        takeTyped();
        if (breakFlag_.requested()) {
            return std::nullopt;
        }
        if (!queue_.empty()) {
            const Key key = queue_.front();
            queue_.pop_front();
            return key;
        }
        if (endOfInput_) {
            breakFlag_.request();
            return std::nullopt;
        }
        web_host::awaitBytes();
    }
}

bool WebKeyboard::keyPending() {
    takeTyped();
    return !queue_.empty();
}

void WebKeyboard::discardTypeAhead() {
    queue_.clear();
    decoder_.reset();
    web_host::dropBytes();
}

void WebKeyboard::takeTyped() {
    if (endOfInput_) {
        return;
    }
    std::uint8_t bytes[256];
    std::vector<KeyboardInput> inputs;
    for (;;) {
        const int count = web_host::takeBytes(bytes, sizeof bytes);
        if (count < 0) {
            // What was begun counts, as at the end of a stream on Unix.
            endOfInput_ = true;
            decoder_.timeOut(inputs);
            break;
        }
        if (count == 0) {
            break;
        }
        for (int i = 0; i < count; ++i) {
            decoder_.feed(bytes[i], inputs);
        }
        if (typedKeys_ && decoder_.pending()) {
            decoder_.timeOut(inputs);
        }
    }
    take(inputs);
}

void WebKeyboard::take(const std::vector<KeyboardInput>& inputs) {
    for (const KeyboardInput& input : inputs) {
        if (input.kind == KeyboardInput::Kind::breakKey) {
            breakFlag_.request();
        } else {
            queue_.push_back(input.key);
        }
    }
}
