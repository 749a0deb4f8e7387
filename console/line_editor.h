#pragma once

#include "console/break_flag.h"
#include "console/input_line.h"
#include "console/keyboard.h"

#include <cstdint>

// Where the line editor shows what is typed: the echo goes through the
// screen's character rule, and the screen is drawn before each wait for a key.
class EchoScreen {
public:
    virtual ~EchoScreen() = default;
    // The character rule for one byte (13 ends the line, 29 moves one cell
    // left, any other byte takes the cell at the position).
    virtual void putCharacter(std::uint8_t byte) = 0;
    // Shows the screen as it stands, the cursor visible at the typing place.
    virtual void showForTyping() = 0;
};

// The reading of one typed line with its editing keys: printable characters
// are added and echoed (at most 255), backspace and the left arrow erase the
// last one, Esc erases them all, every other key is ignored.
class LineEditor {
public:
    LineEditor(Keyboard& keyboard, BreakFlag& breakFlag, EchoScreen& screen);

    // Lets the user type one line, up to Enter, and gives it with its read
    // position at the start. A break ends the program as its normal end does.
    InputLine& readLine();

    // The line last typed.
    const InputLine& line() const { return line_; }
    // Whether a line is being typed, which is when the cursor is shown.
    bool typing() const { return typing_; }

private:
    void applyKey(Key key);
    void eraseOneCharacter();

    Keyboard& keyboard_;
    BreakFlag& breakFlag_;
    EchoScreen& screen_;
    InputLine line_;
    bool typing_ = false;
};
