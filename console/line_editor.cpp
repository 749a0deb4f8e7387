/*
 * Turns keys into one line of text, with the echo kept in step: a character enters or leaves the
 * line together with its change on the screen. Each pass of the loop checks for a break, draws if
 * no key is waiting, then takes one key, until Enter ends the line.
 */
#include "console/line_editor.h"

#include "console/user_break.h"

namespace {

constexpr std::uint8_t cursorLeft = 29;
constexpr std::uint8_t blank = ' ';

bool printable(std::uint8_t character) { return character >= 0x20 && character <= 0x7E; }

}  // namespace

LineEditor::LineEditor(Keyboard& keyboard, BreakFlag& breakFlag, EchoScreen& screen)
    : keyboard_(keyboard), breakFlag_(breakFlag), screen_(screen) {}

InputLine& LineEditor::readLine() {
    // The caller gets a reference to this same object, so a new call overwrites the line given
    // before.
    line_.characters.clear();
    line_.readPosition = 0;
    typing_ = true;
    for (;;) {
        endIfBreakRequested(breakFlag_, keyboard_);
        // Draw only when the user would otherwise wait: a burst of keys is
        // shown once, after its last key.
        if (!keyboard_.keyPending()) {
            screen_.showForTyping();
        }
        const std::optional<Key> key = keyboard_.waitKey();
        // No key means the break flag is set, so going round again hands the break to the check at
        // the top.
        if (!key) {
            continue;
        }
        if (key->character == keys::enter.character) {
            break;
        }
        applyKey(*key);
    }
    typing_ = false;
    return line_;
}

void LineEditor::applyKey(Key key) {
    if (printable(key.character)) {
        if (line_.characters.size() < InputLine::capacity) {
            line_.characters.push_back(static_cast<char>(key.character));
            screen_.putCharacter(key.character);
        }
        return;
    }
    const bool backspace = key.character == keys::backspace.character;
    const bool leftArrow = key.character == 0 && key.keyNumber == keys::leftArrowNumber;
    if (backspace || leftArrow) {
        if (!line_.characters.empty()) {
            line_.characters.pop_back();
            eraseOneCharacter();
        }
        return;
    }
    if (key.character == keys::escape.character) {
        while (!line_.characters.empty()) {
            line_.characters.pop_back();
            eraseOneCharacter();
        }
    }
    // Every other key is ignored.
}

// The blank moves the position on as it is written, hence the second step left: from column 5, to
// 4, blank there, back from 5 to 4.
void LineEditor::eraseOneCharacter() {
    screen_.putCharacter(cursorLeft);
    screen_.putCharacter(blank);
    screen_.putCharacter(cursorLeft);
}
