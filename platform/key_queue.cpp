/*
 * Bytes pass through the decoder, and each input it completes either raises the break at once or
 * joins the queue that takeKey empties from the front. On a terminal, a read that leaves a key
 * unfinished sets a deadline, which takes effect when expireEscapeIfDue is called after it. Expiry
 * and the end of input both make the decoder give up its unfinished key.
 */
#include "platform/key_queue.h"

#include <algorithm>
#include <vector>

namespace {

KeyDecoder::Source decoderSource(KeyQueue::Source source) {
    return source == KeyQueue::Source::byteStream ? KeyDecoder::Source::byteStream
                                                  : KeyDecoder::Source::terminal;
}

}  // namespace

KeyQueue::KeyQueue(Source source, BreakFlag& breakFlag)
    : source_(source), breakFlag_(breakFlag), decoder_(decoderSource(source)) {}

void KeyQueue::takeBytes(std::span<const std::uint8_t> bytes) {
    std::vector<KeyboardInput> inputs;
    for (const std::uint8_t byte : bytes) {
        decoder_.feed(byte, inputs);
    }
    // Each call restarts the wait in full: Esc at 0 ms and '[' at 30 ms leave the deadline at 80
    // ms.
    escapeDeadline_.reset();
    if (decoder_.pending()) {
        if (source_ == Source::terminal) {
            escapeDeadline_ = std::chrono::steady_clock::now() + escapeTimeout;
        } else if (source_ == Source::wholeKeys) {
            decoder_.timeOut(inputs);
        }
    }
    takeDecoded(inputs);
}

void KeyQueue::take(const KeyboardInput& input) {
    // In a byte stream the break keeps its place: for A, 1Ch, B, takeKey gives A, then raises the
    // break and returns nothing, then gives B.
    if (input.kind == KeyboardInput::Kind::breakKey && source_ != Source::byteStream) {
        breakFlag_.request();
    } else {
        queue_.push_back(input);
    }
}

void KeyQueue::takeDecoded(const std::vector<KeyboardInput>& inputs) {
    for (const KeyboardInput& input : inputs) {
        take(input);
    }
}

void KeyQueue::endInput() {
    ended_ = true;
    escapeDeadline_.reset();
    std::vector<KeyboardInput> inputs;
    decoder_.timeOut(inputs);
    takeDecoded(inputs);
}

void KeyQueue::expireEscapeIfDue() {
    if (escapeDeadline_ && std::chrono::steady_clock::now() >= *escapeDeadline_) {
        escapeDeadline_.reset();
        std::vector<KeyboardInput> inputs;
        decoder_.timeOut(inputs);
        takeDecoded(inputs);
    }
}

std::optional<std::chrono::milliseconds> KeyQueue::escapeTimeLeft() const {
    if (!escapeDeadline_) {
        return std::nullopt;
    }
    // Rounded up, since 0.4 ms cut to 0 would make a caller's wait return before the deadline.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*escapeDeadline_ - std::chrono::steady_clock::now());
    return std::max(left, std::chrono::milliseconds{0});
}

std::optional<Key> KeyQueue::takeKey() {
    if (queue_.empty()) {
        return std::nullopt;
    }
    const KeyboardInput input = queue_.front();
    queue_.pop_front();
    if (input.kind == KeyboardInput::Kind::breakKey) {
        breakFlag_.request();
        return std::nullopt;
    }
    return input.key;
}

// ended_ stays set.
void KeyQueue::clear() {
    queue_.clear();
    decoder_.reset();
    escapeDeadline_.reset();
}
