// Feeds a key stream to the line editor of an in-memory console and checks
// what must hold whatever is typed: the line keeps at most 255 printable
// characters and the position never leaves the screen.
#include "console/console.h"
#include "fuzz/fuzz_support.h"
#include "console/program_end.h"
#include "fakes.h"

#include <cstdint>
#include <cstdlib>

namespace {

Key keyFromByte(std::uint8_t byte) {
    switch (byte & 0x0F) {
        case 0: return keys::backspace;
        case 1: return keys::leftArrow;
        case 2: return keys::escape;
        case 3: return byte < 0x40 ? keys::enter : keys::printable(static_cast<std::uint8_t>(byte | 0x20));
        case 4: return Key{0x00, static_cast<std::uint8_t>(byte >> 4)};  // keys without a character
        default: return Key{byte, 0x00};  // every character code, printable or not
    }
}

void checkConsole(const Console& console) {
    const ScreenPosition position = console.position();
    require(position.line >= 1 && position.line <= ScreenBuffer::lines);
    require(position.column >= 1 && position.column <= ScreenBuffer::columns);
    const Text& line = console.inputLine().characters;
    require(line.size() <= InputLine::capacity);
    for (char c : line) {
        require(c >= 0x20 && c <= 0x7E);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    RecordingDisplay display;
    BreakFlag breakFlag;
    ScriptedKeyboard keyboard(breakFlag);
    Console console(display, keyboard, breakFlag);
    console.setColors(15, 1, 1);
    console.clearScreen();
    // The first two bytes choose where the prompt starts, the rest are keys.
    console.moveCursor(1 + data[0] % ScreenBuffer::lines, 1 + data[1] % ScreenBuffer::columns);
    for (std::size_t i = 2; i < size; ++i) {
        keyboard.press(keyFromByte(data[i]));
    }
    try {
        for (;;) {
            const Text answer = console.readText(" Desea seguir calculando         [S/N]:");
            checkConsole(console);
            require(answer.size() <= console.inputLine().characters.size());
        }
    } catch (const ProgramEnd& end) {
        // The keys ran out: the input ended as a break does.
        require(end.exitStatus == 0);
    }
    checkConsole(console);
    return 0;
}
