/*
 * Checks how one Windows key event becomes keyboard input: a key, the break key or nothing. Most
 * tests are tables of EventCase rows run through inputOfKeyEvent, with describe wording the result
 * when a row fails. Three outcomes must be kept apart: a key with a meaning, keys::ignored for a
 * press without one, and no input for releases and lone modifiers. The last test covers
 * cp437ByteOf, the step from a Unicode character to its code page 437 byte.
 */
#include "platform/windows/console_key.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The repeat count stays 1, because inputOfKeyEvent gives at most one input for an event; turning
// a count into several keys is tested with ConsoleKeyboard.
KEY_EVENT_RECORD keyEvent(bool down, WORD virtualKey, wchar_t character, DWORD state = 0) {
    KEY_EVENT_RECORD event{};
    event.bKeyDown = down ? TRUE : FALSE;
    event.wRepeatCount = 1;
    event.wVirtualKeyCode = virtualKey;
    event.uChar.UnicodeChar = character;
    event.dwControlKeyState = state;
    return event;
}

// One table row: the name shown on failure, the event, and the expected input, where an empty
// optional means that the event gives no input whatever.
struct EventCase {
    const char* what;
    KEY_EVENT_RECORD event;
    std::optional<KeyboardInput> input;
};

// Not the same as key(keys::ignored), which is still an input and so can answer a wait for a key.
const std::optional<KeyboardInput> nothing = std::nullopt;
KeyboardInput key(Key k) { return KeyboardInput::of(k); }

// Words a result for failure messages. Characters come out as decimal numbers, so the letter a
// begins "key 97/", which keeps unprintable ones readable.
std::string describe(const std::optional<KeyboardInput>& input) {
    if (!input) {
        return "nothing";
    }
    // The kind is looked at first, so that a break is not reported as some key number.
    if (input->kind == KeyboardInput::Kind::breakKey) {
        return "the break key";
    }
    return "key " + std::to_string(input->key.character) + "/" + std::to_string(input->key.keyNumber);
}

// The same key can be reached by several events, and neither the character nor the virtual key is
// enough alone. Ctrl+M is Enter by its character 0Dh though its virtual key is M, while Backspace
// and Esc must also be known by virtual key when the character is 0.
TEST(KeyboardEvent, KeysMeanWhatThePcKeyboardGives) {
    // Keypad 4 with Num Lock off arrives as VK_LEFT without ENHANCED_KEY, so the Left arrow must
    // not depend on that flag. Lock states such as NUMLOCK_ON must not count as modifiers either,
    // or the keypad digit would be lost.
    const EventCase cases[] = {
        {"a letter", keyEvent(true, 'A', L'a'), key(keys::printable('a'))},
        {"a shifted letter", keyEvent(true, 'A', L'A', SHIFT_PRESSED), key(keys::printable('A'))},
        {"a digit", keyEvent(true, '1', L'1'), key(keys::printable('1'))},
        {"the blank", keyEvent(true, VK_SPACE, L' '), key(keys::printable(' '))},
        {"a tilde", keyEvent(true, VK_OEM_3, L'~'), key(keys::printable('~'))},
        {"a keypad digit with Num Lock on", keyEvent(true, VK_NUMPAD4, L'4', NUMLOCK_ON),
         key(keys::printable('4'))},
        {"Enter", keyEvent(true, VK_RETURN, L'\r'), key(keys::enter)},
        {"keypad Enter", keyEvent(true, VK_RETURN, L'\r', ENHANCED_KEY), key(keys::enter)},
        {"Ctrl+M", keyEvent(true, 'M', L'\r', LEFT_CTRL_PRESSED), key(keys::enter)},
        {"Ctrl+Enter, a line feed", keyEvent(true, VK_RETURN, L'\n', LEFT_CTRL_PRESSED), key(keys::enter)},
        {"Backspace", keyEvent(true, VK_BACK, L'\b'), key(keys::backspace)},
        {"Ctrl+H", keyEvent(true, 'H', L'\b', LEFT_CTRL_PRESSED), key(keys::backspace)},
        {"Ctrl+Backspace", keyEvent(true, VK_BACK, 0x7F, LEFT_CTRL_PRESSED), key(keys::backspace)},
        {"Backspace without its character", keyEvent(true, VK_BACK, 0), key(keys::backspace)},
        {"the Left arrow", keyEvent(true, VK_LEFT, 0, ENHANCED_KEY), key(keys::leftArrow)},
        {"keypad 4 with Num Lock off", keyEvent(true, VK_LEFT, 0), key(keys::leftArrow)},
        {"Esc", keyEvent(true, VK_ESCAPE, 0x1B), key(keys::escape)},
        {"Esc without its character", keyEvent(true, VK_ESCAPE, 0), key(keys::escape)},
        {"Ctrl+[", keyEvent(true, VK_OEM_4, 0x1B, LEFT_CTRL_PRESSED), key(keys::escape)},
        {"Ctrl+\\", keyEvent(true, VK_OEM_5, 0x1C, LEFT_CTRL_PRESSED), KeyboardInput::breakKey()},
        {"Ctrl+Break as a key", keyEvent(true, VK_CANCEL, 0, LEFT_CTRL_PRESSED), KeyboardInput::breakKey()},
    };
    for (const EventCase& c : cases) {
        // EXPECT rather than ASSERT lets the remaining rows run after a failure, and c.what tells
        // which row it was.
        EXPECT_EQ(inputOfKeyEvent(c.event), c.input) << c.what << ": got " << describe(inputOfKeyEvent(c.event));
    }
}

// A press without a meaning still gives an input, keys::ignored. Modifiers decide here: Left alone
// is an arrow, but with Shift, Ctrl or Alt it is ignored, and Alt+x must not pass as a plain x.
TEST(KeyboardEvent, OtherKeysAreIgnoredKeys) {
    // The euro sign comes with right Alt and left Ctrl, as AltGr does, and is ignored because code
    // page 437 has no byte for it, not because of its modifiers. A character outside the basic
    // plane arrives as two events, and neither surrogate half has a byte.
    const EventCase cases[] = {
        {"Ctrl+C", keyEvent(true, 'C', 0x03, LEFT_CTRL_PRESSED), key(keys::ignored)},
        {"Tab", keyEvent(true, VK_TAB, L'\t'), key(keys::ignored)},
        {"Ctrl+A", keyEvent(true, 'A', 0x01, RIGHT_CTRL_PRESSED), key(keys::ignored)},
        {"Ctrl+Z", keyEvent(true, 'Z', 0x1A, LEFT_CTRL_PRESSED), key(keys::ignored)},
        {"Ctrl+2, character 0", keyEvent(true, '2', 0, LEFT_CTRL_PRESSED), key(keys::ignored)},
        {"the Right arrow", keyEvent(true, VK_RIGHT, 0, ENHANCED_KEY), key(keys::ignored)},
        {"the Up arrow", keyEvent(true, VK_UP, 0, ENHANCED_KEY), key(keys::ignored)},
        {"the Down arrow", keyEvent(true, VK_DOWN, 0, ENHANCED_KEY), key(keys::ignored)},
        {"Home", keyEvent(true, VK_HOME, 0, ENHANCED_KEY), key(keys::ignored)},
        {"End", keyEvent(true, VK_END, 0, ENHANCED_KEY), key(keys::ignored)},
        {"Insert", keyEvent(true, VK_INSERT, 0, ENHANCED_KEY), key(keys::ignored)},
        {"Delete", keyEvent(true, VK_DELETE, 0, ENHANCED_KEY), key(keys::ignored)},
        {"Page Up", keyEvent(true, VK_PRIOR, 0, ENHANCED_KEY), key(keys::ignored)},
        {"F1", keyEvent(true, VK_F1, 0), key(keys::ignored)},
        {"F12", keyEvent(true, VK_F12, 0), key(keys::ignored)},
        {"Shift+Left", keyEvent(true, VK_LEFT, 0, ENHANCED_KEY | SHIFT_PRESSED), key(keys::ignored)},
        {"Ctrl+Left", keyEvent(true, VK_LEFT, 0, ENHANCED_KEY | LEFT_CTRL_PRESSED), key(keys::ignored)},
        {"Alt+Left", keyEvent(true, VK_LEFT, 0, ENHANCED_KEY | LEFT_ALT_PRESSED), key(keys::ignored)},
        {"Alt+x", keyEvent(true, 'X', L'x', LEFT_ALT_PRESSED), key(keys::ignored)},
        {"Alt+Enter", keyEvent(true, VK_RETURN, L'\r', LEFT_ALT_PRESSED), key(keys::ignored)},
        {"Alt+Backspace", keyEvent(true, VK_BACK, L'\b', RIGHT_ALT_PRESSED), key(keys::ignored)},
        {"Alt+Esc", keyEvent(true, VK_ESCAPE, 0x1B, LEFT_ALT_PRESSED), key(keys::ignored)},
        {"a character the code page lacks", keyEvent(true, 'E', L'\u20AC', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED),
         key(keys::ignored)},
        {"half of a surrogate pair", keyEvent(true, 0, 0xD83D), key(keys::ignored)},
    };
    for (const EventCase& c : cases) {
        EXPECT_EQ(inputOfKeyEvent(c.event), c.input) << c.what << ": got " << describe(inputOfKeyEvent(c.event));
    }
}

// The key carries the code page 437 byte, not the Unicode value: U+00F1 becomes A4h and U+00E1
// becomes A0h.
TEST(KeyboardEvent, CharactersOfTheCodePageAboveAsciiGiveTheirByte) {
    // Windows reports AltGr as right Alt with left Ctrl. That pair with a printable character must
    // give the character, unlike Alt or Ctrl alone; otherwise a Spanish keyboard could not type
    // the at sign.
    const EventCase cases[] = {
        {"\xC3\xB1 (n with tilde)", keyEvent(true, VK_OEM_3, L'\u00F1'), key(keys::printable(0xA4))},
        {"\xC3\xA1 (a with acute)", keyEvent(true, 'A', L'\u00E1'), key(keys::printable(0xA0))},
        {"\xC2\xBF (inverted question mark)", keyEvent(true, VK_OEM_6, L'\u00BF', SHIFT_PRESSED),
         key(keys::printable(0xA8))},
        {"AltGr+2, the at sign of a Spanish keyboard", keyEvent(true, '2', L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED),
         key(keys::printable('@'))},
    };
    for (const EventCase& c : cases) {
        EXPECT_EQ(inputOfKeyEvent(c.event), c.input) << c.what << ": got " << describe(inputOfKeyEvent(c.event));
    }
}

// The press has already given its key, so a release giving another would double it. Modifiers give
// nothing rather than an ignored key, as otherwise typing a capital would yield an extra key for
// Shift.
TEST(KeyboardEvent, ReleasesAndModifiersAloneGiveNothing) {
    const EventCase cases[] = {
        {"a letter released", keyEvent(false, 'A', L'a'), nothing},
        {"Enter released", keyEvent(false, VK_RETURN, L'\r'), nothing},
        {"Ctrl+\\ released", keyEvent(false, VK_OEM_5, 0x1C, LEFT_CTRL_PRESSED), nothing},
        {"Shift", keyEvent(true, VK_SHIFT, 0, SHIFT_PRESSED), nothing},
        {"Ctrl", keyEvent(true, VK_CONTROL, 0, LEFT_CTRL_PRESSED), nothing},
        {"Alt", keyEvent(true, VK_MENU, 0, LEFT_ALT_PRESSED), nothing},
        {"the Windows key", keyEvent(true, VK_LWIN, 0), nothing},
        {"Caps Lock", keyEvent(true, VK_CAPITAL, 0, CAPSLOCK_ON), nothing},
        {"Num Lock", keyEvent(true, VK_NUMLOCK, 0, NUMLOCK_ON), nothing},
        {"Alt released alone", keyEvent(false, VK_MENU, 0), nothing},
    };
    for (const EventCase& c : cases) {
        EXPECT_EQ(inputOfKeyEvent(c.event), c.input) << c.what << ": got " << describe(inputOfKeyEvent(c.event));
    }
}

TEST(KeyboardEvent, AltAndKeypadDigitsTypeTheirCharacterWhenAltIsReleased) {
    // Alt+164: the digits are ignored keys, the release of Alt brings the character.
    EXPECT_EQ(inputOfKeyEvent(keyEvent(true, VK_NUMPAD1, 0, LEFT_ALT_PRESSED | NUMLOCK_ON)), key(keys::ignored));
    // Here a release does give a key: VK_MENU going up with a character, where the same release
    // with character 0 gives nothing. 164 is A4h, the byte of U+00F1.
    EXPECT_EQ(inputOfKeyEvent(keyEvent(false, VK_MENU, L'\u00F1', NUMLOCK_ON)), key(keys::printable(0xA4)));
    // A character typed as Alt+64 takes the same way and gives its ASCII byte.
    EXPECT_EQ(inputOfKeyEvent(keyEvent(false, VK_MENU, L'@', NUMLOCK_ON)), key(keys::printable('@')));
}

TEST(Cp437ByteOf, FindsEveryPrintableByteAndNoControl) {
    // In this range Unicode and code page 437 agree, so the byte equals the code. The range stops
    // before 7Fh, which is a control.
    for (int byte = 0x20; byte <= 0x7E; ++byte) {
        EXPECT_EQ(cp437ByteOf(static_cast<wchar_t>(byte)), std::optional<std::uint8_t>(byte));
    }
    // The upper half round-trips through the glyph table.
    EXPECT_EQ(cp437ByteOf(L'\u2554'), std::optional<std::uint8_t>(0xC9));  // double frame corner
    // FFh, the last byte of the code page, is the no-break space and counts as printable although
    // it looks blank.
    EXPECT_EQ(cp437ByteOf(L'\u00A0'), std::optional<std::uint8_t>(0xFF));
    EXPECT_EQ(cp437ByteOf(L'\u00E9'), std::optional<std::uint8_t>(0x82));
    // The glyphs of the control bytes are no way to type those bytes: the
    // break key least of all.
    EXPECT_EQ(cp437ByteOf(L'\u221F'), std::nullopt);  // the glyph of 1Ch
    EXPECT_EQ(cp437ByteOf(L'\u263A'), std::nullopt);  // the glyph of 01h
    EXPECT_EQ(cp437ByteOf(L'\u2302'), std::nullopt);  // the glyph of 7Fh
    EXPECT_EQ(cp437ByteOf(L'\x1C'), std::nullopt);
    EXPECT_EQ(cp437ByteOf(L'\x7F'), std::nullopt);
    EXPECT_EQ(cp437ByteOf(L'\u20AC'), std::nullopt);
}

}  // namespace
