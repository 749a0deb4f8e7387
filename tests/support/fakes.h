#pragma once

#include "console/break_flag.h"
#include "console/display.h"
#include "console/keyboard.h"
#include "console/printer_port.h"
#include "console/program_end.h"
#include "console/run_control.h"

#include <deque>
#include <string>
#include <vector>

// In-memory devices for driving the console without a terminal.

class RecordingDisplay final : public Display {
public:
    void show(const ScreenBuffer& cells, ScreenPosition cursor, bool cursorVisible) override {
        shown = cells;
        shownCursor = cursor;
        shownCursorVisible = cursorVisible;
        ++shows;
    }
    void setBorder(int colour) override { border = colour; }
    void finish(const ScreenBuffer& cells, ScreenPosition cursor) override {
        shown = cells;
        shownCursor = cursor;
        finished = true;
    }

    ScreenBuffer shown;
    ScreenPosition shownCursor;
    bool shownCursorVisible = false;
    int shows = 0;
    int border = -1;
    bool finished = false;
};

// Keys typed ahead; when they run out the input has ended, which acts as a break.
class ScriptedKeyboard final : public Keyboard {
public:
    explicit ScriptedKeyboard(BreakFlag& breakFlag) : breakFlag_(breakFlag) {}

    std::optional<Key> waitKey() override {
        if (breakFlag_.requested()) {
            return std::nullopt;
        }
        if (keys.empty()) {
            breakFlag_.request();
            return std::nullopt;
        }
        Key key = keys.front();
        keys.pop_front();
        return key;
    }
    bool keyPending() override { return !keys.empty(); }
    void discardTypeAhead() override {
        keys.clear();
        ++discards;
    }
    // The break key, when pressed, is found by the look that many looks on.
    void lookForBreak() override {
        ++looks;
        if (breakKeyAtLook > 0 && looks == breakKeyAtLook) {
            breakFlag_.request();
        }
    }

    void type(const std::string& characters) {
        for (char c : characters) {
            keys.push_back(c == '\r' ? keys::enter : keys::printable(static_cast<std::uint8_t>(c)));
        }
    }
    void press(Key key) { keys.push_back(key); }

    std::deque<Key> keys;
    int discards = 0;
    int looks = 0;
    int breakKeyAtLook = 0;  // 0: never

private:
    BreakFlag& breakFlag_;
};

struct RuntimeErrorRaised {
    int errorNumber;
    ProgramPosition position;
};

// Stands for the console's control where only the calls matter.
class ThrowingControl final : public RunControl {
public:
    void checkBreak() override {
        if (breakRequested) {
            throw ProgramEnd{0, true};
        }
    }
    bool breakPending() override { return breakRequested; }
    [[noreturn]] void raiseRuntimeError(RunTimeError error, ProgramPosition position) override {
        throw RuntimeErrorRaised{errorNumber(error), position};
    }
    bool breakRequested = false;
};

// A printer that keeps every byte, and fails with a given status at a given byte.
class RecordingPrinterPort final : public PrinterPort {
public:
    std::uint8_t sendByte(std::uint8_t byte) override {
        if (failAtByte && bytes.size() == *failAtByte) {
            return failStatus;
        }
        bytes.push_back(static_cast<char>(byte));
        return 0;
    }
    std::uint8_t endReport() override {
        ++reportsEnded;
        return endStatus;
    }

    std::string bytes;
    std::optional<std::size_t> failAtByte;
    std::uint8_t failStatus = 0;
    std::uint8_t endStatus = 0;
    int reportsEnded = 0;
};
