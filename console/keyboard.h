#pragma once

#include <cstdint>
#include <optional>

// A key as the PC keyboard gives it: a character code, 0 for keys without a
// character, and a key number telling those keys apart.
struct Key {
    std::uint8_t character = 0;
    std::uint8_t keyNumber = 0;
    friend bool operator==(const Key&, const Key&) = default;
};

namespace keys {
inline constexpr std::uint8_t leftArrowNumber = 0x4B;
inline constexpr Key backspace{0x08, 0x0E};
inline constexpr Key leftArrow{0x00, leftArrowNumber};
inline constexpr Key escape{0x1B, 0x01};
inline constexpr Key enter{0x0D, 0x1C};
inline constexpr Key ignored{0x00, 0x00};
inline constexpr Key printable(std::uint8_t character) { return Key{character, 0x00}; }
}  // namespace keys

// The keyboard side. Keys typed ahead wait in its queue until read. It is
// given the break flag once, when made, and raises the break on it for the
// break key and for the end of its input (once the keys before it are read).
// A break from outside the program (a signal, the console's Ctrl+Break) is
// set on the flag by its handler, and ends every wait of the keyboard. The
// keyboard never clears the flag; the console does, when it acts on the
// break. Where the break key is read matters: a keyboard on a terminal or a
// console takes it as soon as it is read, ahead of the keys typed before it;
// a keyboard on a stream of bytes takes it in its turn, after the keys
// before it. A keyboard draws nothing of its own; what woke its wait (a
// window that changed size) may have the display draw again meanwhile.
// Any method may throw std::bad_alloc (the queue grows); no other exception
// comes out of a keyboard.
class Keyboard {
public:
    virtual ~Keyboard() = default;
    // Waits, without a time limit, for the next key. Returns nothing as soon
    // as a break is pending (the break key, a break from outside, or the end
    // of the keyboard's input, which raises the break itself), and only then:
    // the break flag is set whenever it returns nothing.
    virtual std::optional<Key> waitKey() = 0;
    // Whether a key can be read without waiting. Never waits, but may read
    // what was typed into the queue, and raise the break for the break key.
    virtual bool keyPending() = 0;
    // Drops every key typed and not yet read, on a terminal or a console
    // what the system holds unread too. Called when the break is acted on.
    virtual void discardTypeAhead() = 0;
    // Looks, without waiting, for the break key among the keys typed so far
    // and raises the break if it is there; the keys before it stay queued.
    // Called at every point where a break is acted on, so it may look less
    // often than it is called.
    virtual void lookForBreak() = 0;
    // The same look, never skipped: for a wait (the printer's) that asks for
    // the break now and then, not at every point it is acted on.
    virtual void lookForBreakNow() { lookForBreak(); }
};
