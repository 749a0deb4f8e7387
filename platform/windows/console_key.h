#pragma once

#include "console/key_decoder.h"

#include <cstdint>
#include <optional>

#include <windows.h>

// The code page 437 byte whose glyph is this UTF-16 character, for the
// characters a key can type: the printable ASCII characters and the glyphs of
// bytes 80h to FFh. Nothing for any other character (a control character, a
// character the code page lacks, half of a surrogate pair).
std::optional<std::uint8_t> cp437ByteOf(wchar_t character);

// What one key event of the console's input means, as the PC keyboard would
// give it: a key, the break key (Ctrl+\ and Ctrl+Break), or nothing at all (a
// key released, Shift, Ctrl, Alt or a lock key alone). Characters and control
// characters mean what the same bytes mean from a terminal; keys without a
// character are the Left arrow (the keypad's too), Esc (which some consoles
// give without its character), or an ignored key. An Alt combination is
// ignored; AltGr (Ctrl and Alt together) types its character. A character
// made with Alt and the keypad digits comes with the release of Alt.
std::optional<KeyboardInput> inputOfKeyEvent(const KEY_EVENT_RECORD& event);
