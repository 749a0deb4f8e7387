#pragma once

#include "console/break_flag.h"
#include "console/display.h"
#include "console/input_line.h"
#include "console/keyboard.h"
#include "console/line_editor.h"
#include "console/output_device.h"
#include "console/run_control.h"
#include "console/screen_buffer.h"

// The 25-line, 80-column colour text screen with its keyboard. It keeps the
// cells and the position; the display only shows them, when the program waits
// for a key and when it ends. The line editor reads the typed lines and echoes
// them through the screen's character rule.
class Console final : public OutputDevice, public RunControl, private EchoScreen {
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

    // RunControl
    void checkBreak() override;
    bool breakPending() override;
    [[noreturn]] void raiseRuntimeError(RunTimeError error, ProgramPosition position) override;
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
    bool cursorShown() const { return editor_.typing(); }
    const InputLine& inputLine() const { return editor_.line(); }

private:
    // EchoScreen. The character rule: 13 ends the line, 29 moves one cell
    // left, any other byte takes the cell at the position.
    void putCharacter(std::uint8_t byte) override;
    void showForTyping() override;

    void lineEnd();
    InputLine& promptAndReadLine(TextView prompt);
    void writeFitted(TextView text);

    Display& display_;
    Keyboard& keyboard_;
    BreakFlag& breakFlag_;
    ScreenBuffer cells_;
    ScreenPosition position_;
    std::uint8_t attribute_ = 0x07;
    int border_ = 0;
    LineEditor editor_;
    ProgramPosition statementPosition_ = 0;
};
