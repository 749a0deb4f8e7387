// Typing at the prompt of payback.exe in a Windows console: the editing keys
// as whole key events, and the keys that are ignored. (The wrap of a long
// entry, keys typed ahead and the break key at every kind of question are
// checked on every system: tests/e2e/shared/.)

#include <string>
#include <vector>

#include "console_screens.h"

namespace console_e2e {
namespace {

std::vector<Key> operator+(std::vector<Key> first, const std::vector<Key>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
std::vector<Key> operator+(std::vector<Key> first, const Key& key) {
    first.push_back(key);
    return first;
}

// Keys at the first prompt and what the line then holds: the echo, and the
// cost that the table shows once the other values are typed.
struct KeyCase {
    const char* name;
    struct Chunk {
        std::vector<Key> keys;
        std::string echo;  // what the entry shows once they are taken
    };
    std::vector<Chunk> chunks;
    std::string cost;
    Key enter = keys::enter;
};

// A character of no key of the keyboard's own, as an input method gives it.
constexpr Key letterOutsideAscii{0, L'\u00f1', 0};
constexpr Key keypadEnter{VK_RETURN, L'\r', ENHANCED_KEY};
// Esc as wine's console reads it from a terminal: the key without its character.
constexpr Key escapeWithoutCharacter{VK_ESCAPE, 0, 0};
// The keypad's 4 with Num Lock off is the Left arrow without the enhanced flag.
constexpr Key keypadLeft{VK_LEFT, 0, 0};

TEST(ConsoleEditingKeys, ActAsTheKeyTableSaysAndEveryOtherKeyIsIgnored) {
    const std::vector<KeyCase> cases = {
        {"Backspace", {{keysOf("12") + keys::backspace + keysOf("3"), "13"}}, "13"},
        {"CtrlH", {{keysOf("12") + keys::ctrlH + keysOf("3"), "13"}}, "13"},
        {"LeftArrow", {{keysOf("12") + keys::left + keysOf("3"), "13"}}, "13"},
        {"KeypadLeftArrow", {{keysOf("12") + keypadLeft + keysOf("3"), "13"}}, "13"},
        {"Esc", {{keysOf("abc"), "abc"}, {{keys::escape}, ""}, {keysOf("5"), "5"}}, "5"},
        {"EscWithoutItsCharacter", {{keysOf("abc"), "abc"}, {{escapeWithoutCharacter}, ""}, {keysOf("5"), "5"}}, "5"},
        {"EditingKeysOnAnEmptyLine",
         {{std::vector<Key>{keys::backspace, keys::ctrlH, keys::left, keys::escape} + keysOf("5"), "5"}},
         "5"},
        {"CtrlC", {{keysOf("1") + keys::ctrlC + keysOf("2"), "12"}}, "12"},
        {"Tab", {{keysOf("1") + keys::tab + keysOf("2"), "12"}}, "12"},
        {"Delete", {{keysOf("1") + keys::del + keysOf("2"), "12"}}, "12"},
        {"Home", {{keysOf("1") + keys::home + keysOf("2"), "12"}}, "12"},
        {"FunctionKeys", {{keysOf("1") + keys::f1 + keys::f10 + keysOf("2"), "12"}}, "12"},
        {"OtherArrows", {{keysOf("1") + keys::right + keys::up + keysOf("2"), "12"}}, "12"},
        {"AltCombination", {{keysOf("1") + keys::altX + keysOf("2"), "12"}}, "12"},
        {"LetterOutsideAscii", {{keysOf("1") + letterOutsideAscii + keysOf("2"), "12"}}, "12"},
        {"KeypadEnter", {{keysOf("7"), "7"}}, "7", keypadEnter},
    };
    for (const KeyCase& keyCase : cases) {
        SCOPED_TRACE(keyCase.name);
        ConsoleSession session;
        session.start(withPrinterFile(session));
        std::vector<e2e::KeyChunk> chunks;
        for (const KeyCase::Chunk& chunk : keyCase.chunks) {
            chunks.push_back({[&session, &chunk] { session.press(chunk.keys); }, chunk.echo});
        }
        e2e::expectKeysAtFirstPrompt(session, chunks, [&] { session.press(keyCase.enter); }, keyCase.cost);
    }
}

}  // namespace
}  // namespace console_e2e
