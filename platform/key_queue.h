#pragma once

#include "console/break_flag.h"
#include "console/key_decoder.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

// The keys read from a keyboard and not yet taken by the program, in the
// order typed, and what the bytes that bring them mean. Every keyboard keeps
// its keys here; it only reads its bytes or events and waits for them.
class KeyQueue {
public:
    // Where the keys come from decides when a lone Esc is told and when the
    // break key acts.
    enum class Source {
        // A person at a terminal: a lone Esc is told apart from the start of
        // a sequence by the pause after it (escapeTimeout), and the break key
        // acts as soon as it is read, ahead of the keys typed before it.
        terminal,
        // Keys that come whole (a console's key events, a page's typed keys):
        // an Esc that ends what was read is Esc at once, and the break key
        // acts as soon as it is read.
        wholeKeys,
        // A stream of bytes (batch input): what the bytes mean never depends
        // on when they come. No Esc timing: the rest of a sequence is waited
        // for as long as the input stays open; the break key waits its turn
        // in the queue; CR LF is one Enter.
        byteStream,
    };

    // The longest wait, on a terminal, for the rest of an escape sequence
    // after Esc.
    static constexpr std::chrono::milliseconds escapeTimeout{50};

    KeyQueue(Source source, BreakFlag& breakFlag);

    // Decodes bytes as they are read.
    void takeBytes(std::span<const std::uint8_t> bytes);
    // Takes a key, or the break key, already decoded.
    void take(const KeyboardInput& input);
    // The input has ended (end of file, a hang-up, a console that gives no
    // more): what was begun counts. Once the queue is empty the end acts as
    // the break.
    void endInput();
    bool ended() const { return ended_; }

    // A lone Esc whose wait for the rest is over becomes Esc.
    void expireEscapeIfDue();
    // How long a wait for more input may last before the Esc timing ends;
    // nothing when no Esc waits.
    std::optional<std::chrono::milliseconds> escapeTimeLeft() const;

    // The next key. Nothing when the queue is empty, or when the break key
    // is next in its turn (which raises the break).
    std::optional<Key> takeKey();
    bool empty() const { return queue_.empty(); }
    std::size_t size() const { return queue_.size(); }
    // Drops every key not yet taken, and the bytes of a key not yet whole.
    void clear();

private:
    void takeDecoded(const std::vector<KeyboardInput>& inputs);

    Source source_;
    BreakFlag& breakFlag_;
    KeyDecoder decoder_;
    std::deque<KeyboardInput> queue_;
    bool ended_ = false;
    std::optional<std::chrono::steady_clock::time_point> escapeDeadline_;
};
