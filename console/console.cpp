/*
 * Turns text, numbers and typed input into cells of the screen, with putCharacter as the one place
 * where characters reach them. Output calls record the statement's position, look at the break and
 * then apply the fit rule in writeFitted; prompts, the line editor's echo and error reports use
 * putCharacter directly. Nothing is drawn while cells change: the display gets them in
 * showForTyping and finish. A run-time error writes its report into the cells and leaves by
 * throwing ProgramEnd.
 */
#include "console/console.h"

#include "console/number_scan.h"
#include "console/number_text.h"
#include "console/program_end.h"
#include "console/text_scan.h"
#include "console/user_break.h"

#include <new>

namespace {

constexpr std::uint8_t carriageReturn = 13;
constexpr std::uint8_t cursorLeft = 29;
constexpr std::uint8_t blank = ' ';
constexpr int scrollWindowLast = 24;
// The colour calls and the questions cannot fault in this program's flow;
// what they would report carries no statement of its own.
constexpr ProgramPosition consolePosition = 0;

}  // namespace

Console::Console(Display& display, Keyboard& keyboard, BreakFlag& breakFlag)
    : display_(display), keyboard_(keyboard), breakFlag_(breakFlag), editor_(keyboard, breakFlag, *this) {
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
    // The position moves on as soon as the cell is filled, so a character in column 80 ends the
    // line at once and the column never passes 80.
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
    // At column 75 six characters still fit (74 + 6 = 80), while seven start a new line. Text
    // longer than 80 starts one even from column 1, then wraps in putCharacter.
    if ((position_.column - 1) + static_cast<int>(text.size()) > ScreenBuffer::columns) {
        lineEnd();
    }
    for (char byte : text) {
        putCharacter(static_cast<std::uint8_t>(byte));
    }
}

void Console::writeText(TextView text, ProgramPosition position) {
    // Recorded first, so that statementPosition() already names this statement while the break is
    // looked at.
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

// Bits 0 to 3 of the attribute hold the foreground, bits 4 to 6 the background, and bit 7 is set
// for foregrounds from 16 up. Foreground 20 with background 9 gives 84h, then 94h.
void Console::setColors(int foreground, int background, int border) {
    if (foreground < 0 || foreground > 31) {
        raiseRuntimeError(RunTimeError::invalidArgument, consolePosition);
    }
    attribute_ = static_cast<std::uint8_t>((attribute_ & 0x70) | (foreground & 0x0F) |
                                           (foreground >= 16 ? 0x80 : 0x00));
    if (background < 0 || background > 15) {
        raiseRuntimeError(RunTimeError::invalidArgument, consolePosition);
    }
    // There is no bright background: 8 to 15 give 0 to 7.
    attribute_ = static_cast<std::uint8_t>((attribute_ & 0x8F) | ((background & 0x07) << 4));
    if (border < 0 || border > 15) {
        raiseRuntimeError(RunTimeError::invalidArgument, consolePosition);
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
        raiseRuntimeError(RunTimeError::invalidArgument, consolePosition);
    }
    position_ = ScreenPosition{line, column};
}

// The prompt and its "? " go through the character rule alone: no fit rule
// and no look at the break. The typed line is then ended as by endLine.
InputLine& Console::promptAndReadLine(TextView prompt) {
    enterStatement(consolePosition);
    for (char byte : prompt) {
        putCharacter(static_cast<std::uint8_t>(byte));
    }
    putCharacter('?');
    putCharacter(' ');
    InputLine& line = editor_.readLine();
    putCharacter(carriageReturn);
    return line;
}

Working Console::readNumber(TextView prompt) { return scanNumber(promptAndReadLine(prompt)); }

Text Console::readText(TextView prompt) {
    InputLine& line = promptAndReadLine(prompt);
    // Only the scan is covered: a bad_alloc thrown while the line is being read passes through
    // unchanged.
    try {
        return scanText(line);
    } catch (const std::bad_alloc&) {
        raiseRuntimeError(RunTimeError::outOfStringSpace, consolePosition);
    }
}

void Console::showForTyping() { display_.show(cells_, position_, true); }

void Console::checkBreak() { endIfBreakRequested(breakFlag_, keyboard_); }

// Unlike checkBreak, this only reports the request and does not clear the flag.
bool Console::breakPending() {
    keyboard_.lookForBreak();
    return breakFlag_.requested();
}

void Console::raiseRuntimeError(RunTimeError error, ProgramPosition position) {
    // Light grey on black, the same arithmetic as setColors(7, 0, border).
    attribute_ = static_cast<std::uint8_t>((attribute_ & 0x70) | 0x07);
    // The two steps give 07h whatever the attribute was: 94h becomes 17h, then 07h. They come
    // before the line end so that a line scrolled in is blank in these colours too.
    attribute_ = static_cast<std::uint8_t>(attribute_ & 0x8F);
    putCharacter(carriageReturn);
    const Text report = "Error" + formatNumber(errorNumber(error)) + " at pgm-ctr:" + formatNumber(position);
    // Written without the fit rule or a look at the break, so the report goes into the cells whole
    // even when a break is pending.
    for (char byte : report) {
        putCharacter(static_cast<std::uint8_t>(byte));
    }
    // The run ends with the error number as its status, so that scripts see it.
    throw ProgramEnd{errorNumber(error)};
}

void Console::finish() { display_.finish(cells_, position_); }
