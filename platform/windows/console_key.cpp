/*
 * Turns a console key event into the program's keyboard input, and a UTF-16 character into its
 * code page 437 byte. inputOfKeyEvent settles key releases, the break key and Alt first, then goes
 * by the event's character, and looks at the virtual key only when there is no character. An empty
 * result means that nothing was typed, whereas keys::ignored is a key press that is still passed
 * on.
 */
#include "platform/windows/console_key.h"

#include "console/cp437.h"

#include <array>

namespace {

constexpr std::uint8_t backspaceCharacter = 0x08;
constexpr std::uint8_t deleteCharacter = 0x7F;
constexpr std::uint8_t enterCharacter = 0x0D;
constexpr std::uint8_t lineFeedCharacter = 0x0A;
constexpr std::uint8_t escapeCharacter = 0x1B;
constexpr std::uint8_t breakCharacter = 0x1C;  // Ctrl+\ .

constexpr DWORD altKeys = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr DWORD ctrlKeys = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;

// The upper half of the code page, by the UTF-16 character of each glyph.
struct UpperHalf {
    std::array<wchar_t, 128> glyphs{};

    UpperHalf() {
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            glyphs[i] = static_cast<wchar_t>(unicodeGlyph(static_cast<std::uint8_t>(0x80 + i)));
        }
    }
};

// Keys that give no key of their own on the PC: they only change what the
// others give.
bool modifierOrLockKey(WORD virtualKey) {
    switch (virtualKey) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
        return true;
    default:
        return false;
    }
}

// A character, or a control character, as the same byte from a terminal.
KeyboardInput inputOfCharacter(wchar_t character) {
    if (character < 0x20 || character == deleteCharacter) {
        switch (character) {
        case enterCharacter:
        case lineFeedCharacter: return KeyboardInput::of(keys::enter);
        case backspaceCharacter:
        case deleteCharacter: return KeyboardInput::of(keys::backspace);
        case escapeCharacter: return KeyboardInput::of(keys::escape);
        case breakCharacter: return KeyboardInput::breakKey();
        // Ctrl with a letter usually ends here: Ctrl+C, for one, arrives as character 0x03.
        default: return KeyboardInput::of(keys::ignored);
        }
    }
    if (const std::optional<std::uint8_t> byte = cp437ByteOf(character)) {
        return KeyboardInput::of(keys::printable(*byte));
    }
    return KeyboardInput::of(keys::ignored);
}

}  // namespace

std::optional<std::uint8_t> cp437ByteOf(wchar_t character) {
    if (character >= 0x20 && character <= 0x7E) {
        return static_cast<std::uint8_t>(character);
    }
    if (character < 0x80) {
        return std::nullopt;
    }
    // Built at the first call that needs it and kept for all later ones.
    static const UpperHalf upperHalf;
    for (std::size_t i = 0; i < upperHalf.glyphs.size(); ++i) {
        if (upperHalf.glyphs[i] == character) {
            // The index is the byte's distance from 0x80: é is found at index 2 and gives 0x82.
            return static_cast<std::uint8_t>(0x80 + i);
        }
    }
    return std::nullopt;
}

std::optional<KeyboardInput> inputOfKeyEvent(const KEY_EVENT_RECORD& event) {
    const wchar_t character = event.uChar.UnicodeChar;
    const WORD virtualKey = event.wVirtualKeyCode;
    const DWORD state = event.dwControlKeyState;
    if (!event.bKeyDown) {
        // Alt released after keypad digits: the character they made.
        if (virtualKey == VK_MENU && character != 0) {
            return inputOfCharacter(character);
        }
        return std::nullopt;
    }
    if (virtualKey == VK_CANCEL) {
        return KeyboardInput::breakKey();  // Ctrl+Break, where the console passes it on as a key
    }
    const bool alt = (state & altKeys) != 0;
    // Windows reports AltGr as Alt and Ctrl held together, so such an event passes the Alt test
    // below and is taken by its character.
    const bool altGr = alt && (state & ctrlKeys) != 0;
    // Must come before the character test, because Alt with a letter still carries that letter and
    // would otherwise type it.
    if (alt && !altGr) {
        return modifierOrLockKey(virtualKey) ? std::nullopt : std::optional(KeyboardInput::of(keys::ignored));
    }
    if (character != 0) {
        return inputOfCharacter(character);
    }
    if (modifierOrLockKey(virtualKey)) {
        return std::nullopt;
    }
    // Left with Ctrl or Shift falls through to the ignored key at the end. The lock keys' bits are
    // not tested, so Num Lock or Caps Lock makes no difference here.
    if (virtualKey == VK_LEFT && (state & (ctrlKeys | SHIFT_PRESSED)) == 0) {
        return KeyboardInput::of(keys::leftArrow);
    }
    // From here on the keys matter only when the event came without its character; otherwise
    // inputOfCharacter has already answered.
    if (virtualKey == VK_ESCAPE) {
        return KeyboardInput::of(keys::escape);
    }
    if (virtualKey == VK_BACK) {
        return KeyboardInput::of(keys::backspace);
    }
    if (virtualKey == VK_RETURN) {
        return KeyboardInput::of(keys::enter);
    }
    return KeyboardInput::of(keys::ignored);
}
