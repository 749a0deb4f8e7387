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

// Turns the bytes a terminal sends for its keys into PC keys. The bytes are
// read as the terminal's control functions are built: a whole escape or
// control sequence, a control string (a terminal's reply: OSC, DCS, APC, PM,
// SOS, ended by ST or BEL), a mouse report or a UTF-8 character is one key,
// an ignored one unless it names a key the program uses. Keys encoded by the
// kitty keyboard protocol or xterm's modifyOtherKeys give the keys they
// stand for. A lone Esc is told apart from the start of a sequence by the
// caller's timer (timeOut).
class KeyDecoder {
public:
    // Where the bytes come from decides what Esc followed by a character means.
    enum class Source {
        // A terminal sends Alt+character as Esc and the character at once:
        // one Alt combination, ignored. Enter is CR; LF is Enter too.
        terminal,
        // A stream of bytes has no Alt key: Esc stays Esc and the character
        // after it is a key of its own. A line end CR LF is one Enter.
        byteStream,
    };

    explicit KeyDecoder(Source source = Source::terminal) : source_(source) {}

    // Decodes one byte, appending the inputs it completes to `out`.
    void feed(std::uint8_t byte, std::vector<KeyboardInput>& out);
    // Whether the last bytes wait for more: a lone Esc, a sequence, a string
    // or a UTF-8 character not yet complete.
    bool pending() const { return state_ != State::ground; }
    // No more bytes came in time: a lone Esc is Esc, anything cut short one
    // ignored key.
    void timeOut(std::vector<KeyboardInput>& out);
    // Forgets the bytes of an incomplete key.
    void reset();

private:
    enum class State {
        ground,
        escape,
        escapeIntermediate,
        controlSequence,
        consoleFunctionKey,
        mouseReport,
        singleShift,
        controlString,
        controlStringEscape,
        utf8,
    };

    void decodeGround(std::uint8_t byte, std::vector<KeyboardInput>& out);
    void decodeEscape(std::uint8_t byte, std::vector<KeyboardInput>& out);
    void decodeControlSequence(std::uint8_t byte, std::vector<KeyboardInput>& out);
    void decodeSingleShift(std::uint8_t byte, std::vector<KeyboardInput>& out);
    void decodeControlString(std::uint8_t byte, std::vector<KeyboardInput>& out);
    // The key a whole control sequence stands for, from its final byte and
    // the parameters kept.
    void finishControlSequence(std::uint8_t final, std::vector<KeyboardInput>& out);
    // The key the legacy encoding would have sent as `byte`, decoded so.
    void finishAsByte(unsigned byte, std::vector<KeyboardInput>& out);
    void startControlSequence();
    void startControlString(bool eightBit);
    // A byte that cannot go on the pending key: that key ends as ignored and
    // the byte starts afresh.
    void cutShort(std::uint8_t byte, std::vector<KeyboardInput>& out);
    void finish(Key key, std::vector<KeyboardInput>& out);

    Source source_;
    State state_ = State::ground;
    // Parameter and intermediate bytes of the sequence being read; only short
    // ones name a key, so longer ones are not kept.
    std::string parameters_;
    bool longParameters_ = false;
    bool intermediates_ = false;
    int continuationBytesLeft_ = 0;
    int mouseBytesLeft_ = 0;
    // A string begun by an 8-bit introducer may end with the 8-bit ST.
    bool eightBitString_ = false;
    // A byte stream's last byte was CR: an LF now ends the same line.
    bool afterCarriageReturn_ = false;
};
