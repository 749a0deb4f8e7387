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
// given the break flag once, when made, and raises the break on it.
class Keyboard {
public:
    virtual ~Keyboard() = default;
    // Waits for the next key. Returns nothing as soon as a break is pending
    // (the break key, a break signal, or the end of the keyboard's input,
    // which raises the break itself).
    virtual std::optional<Key> waitKey() = 0;
    // Whether a key can be read without waiting.
    virtual bool keyPending() = 0;
    // Drops every key typed and not yet read.
    virtual void discardTypeAhead() = 0;
    // Looks, without waiting, for the break key among the keys typed so far
    // and raises the break if it is there; the keys before it stay queued.
    // Called at every point where a break is acted on, so it may look less
    // often than it is called.
    virtual void lookForBreak() = 0;
};
