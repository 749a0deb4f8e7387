#pragma once

#include "console/keyboard.h"

#include <cstdint>
#include <string>
#include <vector>

// What the keyboard's bytes mean: a key, or the break key (Ctrl+\, byte 1Ch),
// which never becomes a key.
struct KeyboardInput {
    enum class Kind { key, breakKey };
    Kind kind = Kind::key;
    Key key{};

    static KeyboardInput of(Key k) { return KeyboardInput{Kind::key, k}; }
    static KeyboardInput breakKey() { return KeyboardInput{Kind::breakKey, Key{}}; }
    friend bool operator==(const KeyboardInput&, const KeyboardInput&) = default;
};

// Turns the bytes a terminal sends for its keys into PC keys. A whole escape
// sequence or UTF-8 character is one key; a lone Esc is told apart from the
// start of a sequence by the caller's timer (timeOut).
class KeyDecoder {
public:
    // Where the bytes come from decides what Esc followed by a character means.
    enum class Source {
        // A terminal sends Alt+character as Esc and the character at once:
        // one Alt combination, ignored.
        terminal,
        // A stream of bytes has no Alt key: Esc stays Esc and the character
        // after it is a key of its own.
        byteStream,
    };

    explicit KeyDecoder(Source source = Source::terminal) : source_(source) {}

    // Decodes one byte, appending the inputs it completes to `out`.
    void feed(std::uint8_t byte, std::vector<KeyboardInput>& out);
    // Whether the last bytes wait for more: a lone Esc, a sequence or a UTF-8
    // character not yet complete.
    bool pending() const { return state_ != State::ground; }
    // No more bytes came in time: a lone Esc is Esc, anything cut short one
    // ignored key.
    void timeOut(std::vector<KeyboardInput>& out);
    // Forgets the bytes of an incomplete key.
    void reset();

private:
    enum class State { ground, escape, controlSequence, consoleFunctionKey, singleShift, utf8 };

    void decodeGround(std::uint8_t byte, std::vector<KeyboardInput>& out);
    void decodeEscape(std::uint8_t byte, std::vector<KeyboardInput>& out);
    void decodeControlSequence(std::uint8_t byte, std::vector<KeyboardInput>& out);
    void decodeSingleShift(std::uint8_t byte, std::vector<KeyboardInput>& out);
    // A byte that cannot go on the pending key: that key ends as ignored and
    // the byte starts afresh.
    void cutShort(std::uint8_t byte, std::vector<KeyboardInput>& out);
    void finish(Key key, std::vector<KeyboardInput>& out);

    Source source_;
    State state_ = State::ground;
    // Parameter and intermediate bytes of the sequence being read; only short
    // ones can name the Left arrow, so longer ones are not kept.
    std::string parameters_;
    bool longParameters_ = false;
    bool intermediates_ = false;
    int continuationBytesLeft_ = 0;
};
