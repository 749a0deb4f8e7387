#pragma once

#include "console/break_flag.h"
#include "console/display.h"
#include "console/input_line.h"
#include "console/keyboard.h"
#include "console/output_device.h"
#include "console/run_control.h"
#include "console/screen_buffer.h"

// The 25-line, 80-column colour text screen with its keyboard. It keeps the
// cells and the position; the display only shows them, when the program waits
// for a key and when it ends.
class Console final : public OutputDevice, public RunControl {
public:
    Console(Display& display, Keyboard& keyboard, BreakFlag& breakFlag);

    // OutputDevice: the screen ignores program positions, it cannot fail.
    void writeText(TextView text, ProgramPosition position = 0) override;
    void writeNumber(Working value, ProgramPosition position = 0) override;
    void writeField(TextView picture, Working value, ProgramPosition position = 0) override;
    void endLine(ProgramPosition position = 0) override;

    void setColors(int foreground, int background, int border);
    void clearScreen();
    void moveCursor(int line, int column);
    Working readNumber(TextView prompt);
    Text readText(TextView prompt);

    // The character rule for one byte: 13 ends the line, 29 moves one cell
    // left, any other byte takes the cell at the position.
    void putCharacter(std::uint8_t byte);

    // Lets the user type one line into the input line, with the editing keys.
    void readLine();

    // RunControl
    void checkBreak() override;
    [[noreturn]] void raiseRuntimeError(int errorNumber, ProgramPosition position) override;
    void enterStatement(ProgramPosition position) override { statementPosition_ = position; }
    // The position of the statement whose device operation runs, or ran last;
    // 0 while a line is read, as the reads carry no position of their own.
    ProgramPosition statementPosition() const { return statementPosition_; }

    // The end steps: the screen untouched, the cursor at the position and visible.
    void finish();

    const ScreenBuffer& cells() const { return cells_; }
    ScreenPosition position() const { return position_; }
    std::uint8_t attribute() const { return attribute_; }
    int border() const { return border_; }
    bool cursorShown() const { return cursorShown_; }
    const InputLine& inputLine() const { return inputLine_; }

private:
    void lineEnd();
    void promptAndReadLine(TextView prompt);
    void writeFitted(TextView text);
    void applyKey(Key key);
    void eraseOneCharacter();
    void present();
    [[noreturn]] void endByBreak();

    Display& display_;
    Keyboard& keyboard_;
    BreakFlag& breakFlag_;
    ScreenBuffer cells_;
    ScreenPosition position_;
    std::uint8_t attribute_ = 0x07;
    int border_ = 0;
    bool cursorShown_ = false;
    InputLine inputLine_;
    ProgramPosition statementPosition_ = 0;
};
