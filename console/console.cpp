#include "console/console.h"

#include "console/number_scan.h"
#include "console/number_text.h"
#include "console/program_end.h"
#include "console/text_scan.h"

#include <new>

namespace {

constexpr std::uint8_t carriageReturn = 13;
constexpr std::uint8_t cursorLeft = 29;
constexpr std::uint8_t blank = ' ';
constexpr int scrollWindowLast = 24;
constexpr int argumentOutOfRange = 5;
constexpr int outOfStringSpace = 14;
// The colour calls and the questions cannot fault in this program's flow;
// what they would report carries no statement of its own.
constexpr ProgramPosition consolePosition = 0;

bool printable(std::uint8_t character) { return character >= 0x20 && character <= 0x7E; }

}  // namespace

Console::Console(Display& display, Keyboard& keyboard, BreakFlag& breakFlag)
    : display_(display), keyboard_(keyboard), breakFlag_(breakFlag) {
    if (auto start = display_.startPosition()) {
        position_ = *start;
    }
}

void Console::putCharacter(std::uint8_t byte) {
    if (byte == carriageReturn) {
        lineEnd();
        return;
    }
    if (byte == cursorLeft) {
        if (position_.column > 1) {
            --position_.column;
        } else if (position_.line > 1) {
            --position_.line;
            position_.column = ScreenBuffer::columns;
        }
        return;
    }
    cells_.at(position_.line, position_.column) = Cell{byte, attribute_};
    if (position_.column == ScreenBuffer::columns) {
        lineEnd();
    } else {
        ++position_.column;
    }
}

void Console::lineEnd() {
    position_.column = 1;
    if (position_.line < scrollWindowLast) {
        ++position_.line;
        return;
    }
    // Line 25 stays as it is; lines 1 to 24 scroll.
    position_.line = scrollWindowLast;
    cells_.scrollUp(1, scrollWindowLast, Cell{blank, attribute_});
}

void Console::writeFitted(TextView text) {
    if ((position_.column - 1) + static_cast<int>(text.size()) > ScreenBuffer::columns) {
        lineEnd();
    }
    for (char byte : text) {
        putCharacter(static_cast<std::uint8_t>(byte));
    }
}

void Console::writeText(TextView text, ProgramPosition position) {
    enterStatement(position);
    checkBreak();
    writeFitted(text);
}

void Console::writeNumber(Working value, ProgramPosition position) {
    enterStatement(position);
    checkBreak();
    writeFitted(formatNumber(value));
}

void Console::writeField(TextView picture, Working value, ProgramPosition position) {
    enterStatement(position);
    checkBreak();
    writeFitted(formatField(picture, value));
}

void Console::endLine(ProgramPosition position) {
    enterStatement(position);
    putCharacter(carriageReturn);
}

void Console::setColors(int foreground, int background, int border) {
    if (foreground < 0 || foreground > 31) {
        raiseRuntimeError(argumentOutOfRange, consolePosition);
    }
    attribute_ = static_cast<std::uint8_t>((attribute_ & 0x70) | (foreground & 0x0F) |
                                           (foreground >= 16 ? 0x80 : 0x00));
    if (background < 0 || background > 15) {
        raiseRuntimeError(argumentOutOfRange, consolePosition);
    }
    // There is no bright background: 8 to 15 give 0 to 7.
    attribute_ = static_cast<std::uint8_t>((attribute_ & 0x8F) | ((background & 0x07) << 4));
    if (border < 0 || border > 15) {
        raiseRuntimeError(argumentOutOfRange, consolePosition);
    }
    border_ = border;
    display_.setBorder(border);
}

void Console::clearScreen() {
    cells_.fill(Cell{blank, attribute_});
    position_ = ScreenPosition{1, 1};
}

void Console::moveCursor(int line, int column) {
    if (line < 1 || line > ScreenBuffer::lines || column < 1 || column > ScreenBuffer::columns) {
        raiseRuntimeError(argumentOutOfRange, consolePosition);
    }
    position_ = ScreenPosition{line, column};
}

// The prompt and its "? " go through the character rule alone: no fit rule
// and no look at the break. The typed line is then ended as by endLine.
void Console::promptAndReadLine(TextView prompt) {
    enterStatement(consolePosition);
    for (char byte : prompt) {
        putCharacter(static_cast<std::uint8_t>(byte));
    }
    putCharacter('?');
    putCharacter(' ');
    readLine();
    putCharacter(carriageReturn);
}

Working Console::readNumber(TextView prompt) {
    promptAndReadLine(prompt);
    return scanNumber(inputLine_);
}

Text Console::readText(TextView prompt) {
    promptAndReadLine(prompt);
    try {
        return scanText(inputLine_);
    } catch (const std::bad_alloc&) {
        raiseRuntimeError(outOfStringSpace, consolePosition);
    }
}

void Console::readLine() {
    inputLine_.characters.clear();
    inputLine_.readPosition = 0;
    const bool cursorWasShown = cursorShown_;
    cursorShown_ = true;
    for (;;) {
        if (breakFlag_.requested()) {
            endByBreak();
        }
        // Draw only when the user would otherwise wait: a burst of keys is
        // shown once, after its last key.
        if (!keyboard_.keyPending()) {
            present();
        }
        const std::optional<Key> key = keyboard_.waitKey(breakFlag_);
        if (!key) {
            continue;
        }
        if (key->character == keys::enter.character) {
            break;
        }
        applyKey(*key);
    }
    cursorShown_ = cursorWasShown;
}

void Console::applyKey(Key key) {
    if (printable(key.character)) {
        if (inputLine_.characters.size() < InputLine::capacity) {
            inputLine_.characters.push_back(static_cast<char>(key.character));
            putCharacter(key.character);
        }
        return;
    }
    const bool backspace = key.character == keys::backspace.character;
    const bool leftArrow = key.character == 0 && key.keyNumber == keys::leftArrowNumber;
    if (backspace || leftArrow) {
        if (!inputLine_.characters.empty()) {
            inputLine_.characters.pop_back();
            eraseOneCharacter();
        }
        return;
    }
    if (key.character == keys::escape.character) {
        while (!inputLine_.characters.empty()) {
            inputLine_.characters.pop_back();
            eraseOneCharacter();
        }
    }
    // Every other key is ignored.
}

void Console::eraseOneCharacter() {
    putCharacter(cursorLeft);
    putCharacter(blank);
    putCharacter(cursorLeft);
}

void Console::present() { display_.show(cells_, position_, cursorShown_); }

void Console::checkBreak() {
    if (breakFlag_.requested()) {
        endByBreak();
    }
}

void Console::endByBreak() {
    breakFlag_.clear();
    keyboard_.discardTypeAhead();
    throw ProgramEnd{0};
}

void Console::raiseRuntimeError(int errorNumber, ProgramPosition position) {
    // Light grey on black, the same arithmetic as setColors(7, 0, border).
    attribute_ = static_cast<std::uint8_t>((attribute_ & 0x70) | 0x07);
    attribute_ = static_cast<std::uint8_t>(attribute_ & 0x8F);
    putCharacter(carriageReturn);
    const Text report = "Error" + formatNumber(errorNumber) + " at pgm-ctr:" + formatNumber(position);
    for (char byte : report) {
        putCharacter(static_cast<std::uint8_t>(byte));
    }
    // The run ends with the error number as its status, so that scripts see it.
    throw ProgramEnd{errorNumber};
}

void Console::finish() { display_.finish(cells_, position_); }
