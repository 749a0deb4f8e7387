/*
 * Runs the line editor on a scripted keyboard and a screen that records what is echoed. Keys are
 * queued first and readLine then takes them until Enter, so a test needs no second thread. When
 * the script runs out without an Enter, the read ends with a ProgramEnd exception, which the last
 * tests use to look at waiting, the break key and the end of the input.
 */
#include "console/line_editor.h"
#include "console/program_end.h"
#include "fakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps every byte the editor echoes, and what was shown at each draw.
class RecordingEcho final : public EchoScreen {
public:
    void putCharacter(std::uint8_t byte) override { echoed.push_back(static_cast<char>(byte)); }
    // Stores the whole echo so far, not just what is new since the previous draw.
    void showForTyping() override { shownEchoes.push_back(echoed); }

    std::string echoed;
    std::vector<std::string> shownEchoes;
};

// Members are built in the order they are declared, so the flag and the echo must stay above the
// objects constructed with them. Keyboard and editor get the same flag.
struct LineEditorFixture : ::testing::Test {
    BreakFlag breakFlag;
    ScriptedKeyboard keyboard{breakFlag};
    RecordingEcho echo;
    LineEditor editor{keyboard, breakFlag, echo};
};

struct EditorCase {
    const char* name;
    // Leaves out the closing Enter, which the test presses itself.
    std::vector<Key> keys;
    std::string line;
    std::string echoed;
};

class EditorKeys : public LineEditorFixture, public ::testing::WithParamInterface<EditorCase> {};

TEST_P(EditorKeys, LeaveTheLineAndEchoTheseBytes) {
    const EditorCase& c = GetParam();
    for (Key key : c.keys) {
        keyboard.press(key);
    }
    keyboard.press(keys::enter);
    const InputLine& line = editor.readLine();
    EXPECT_EQ(line.characters, c.line);
    EXPECT_EQ(line.readPosition, 0U);
    EXPECT_EQ(echo.echoed, c.echoed);
    // Enter has finished the line, so the editor no longer counts as typing.
    EXPECT_FALSE(editor.typing());
}

const Key p{'p', 0x00};
const Key q{'q', 0x00};
// The keys from here to del7f must leave no trace. Most have a nonzero character, so the test is
// whether it lies from space to ~, not whether there is one.
const Key tab{0x09, 0x0F};
const Key controlC{0x03, 0x2E};
const Key deleteKey{0x00, 0x53};
const Key accented{0xA2, 0x00};
const Key del7f{0x7F, 0x00};

// Erasing echoes cursor left, blank, cursor left for each character: p, q, Backspace gives "pq\x1d
// \x1d", and Esc after three characters repeats the group three times.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorKeys,
    ::testing::Values(
        EditorCase{"NothingTyped", {}, "", ""},
        EditorCase{"PrintableCharactersAreKeptAndEchoed",
                   {p, keys::printable(' '), keys::printable('~'), q},
                   "p ~q",
                   "p ~q"},
        EditorCase{
            "BackspaceErasesOneCharacterWithLeftBlankLeft", {p, q, keys::backspace}, "p", "pq\x1d \x1d"},
        EditorCase{"LeftArrowErasesAsBackspaceDoes", {p, q, keys::leftArrow, q}, "pq", "pq\x1d \x1dq"},
        EditorCase{
            "EscapeErasesEveryCharacter", {p, q, p, keys::escape}, "", "pqp\x1d \x1d\x1d \x1d\x1d \x1d"},
        EditorCase{
            "ErasingKeysOnAnEmptyLineEchoNothing", {keys::backspace, keys::leftArrow, keys::escape}, "", ""},
        EditorCase{"KeysWithoutAPrintableCharacterAreIgnored",
                   {tab, controlC, deleteKey, accented, del7f, keys::ignored, p},
                   "p",
                   "p"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Of 256 x's 255 are kept. Backspace then removes the 255th, leaving 254, and y fills the last
// place. Had the extra x been counted, Backspace would have removed that one instead.
TEST_F(LineEditorFixture, TheTwoHundredFiftySixthCharacterIsNeitherKeptNorEchoed) {
    for (int i = 0; i < 256; ++i) {
        keyboard.press(keys::printable('x'));
    }
    keyboard.press(keys::backspace);
    keyboard.press(keys::printable('y'));
    keyboard.press(keys::enter);
    const InputLine& line = editor.readLine();
    EXPECT_EQ(line.characters, std::string(254, 'x') + "y");
    EXPECT_EQ(echo.echoed, std::string(255, 'x') + "\x1d \x1dy");
}

TEST_F(LineEditorFixture, EachLineStartsEmptyAtItsFirstCharacter) {
    keyboard.type("12,3\r");
    InputLine& first = editor.readLine();
    // Moves the position as a reader of the line would, so a value carried over to the next line
    // would show.
    first.readPosition = 3;
    keyboard.type("4\r");
    const InputLine& second = editor.readLine();
    EXPECT_EQ(second.characters, "4");
    EXPECT_EQ(second.readPosition, 0U);
}

TEST_F(LineEditorFixture, DrawsOnlyBeforeAWaitAndShowsTheCursorWhileTyping) {
    keyboard.type("ab\r");
    editor.readLine();
    EXPECT_TRUE(echo.shownEchoes.empty()) << "keys typed ahead are taken without drawing";

    // No key waits: the line as typed so far is drawn, then the input ends.
    keyboard.type("c");
    EXPECT_THROW(editor.readLine(), ProgramEnd);
    // The echo runs on from the first line, hence "abc" for a line that holds just c.
    EXPECT_EQ(echo.shownEchoes, (std::vector<std::string>{"abc"}));
    EXPECT_TRUE(editor.typing());
}

TEST_F(LineEditorFixture, APendingBreakEndsTheReadAndDropsTheKeysTypedAhead) {
    keyboard.type("12\r");
    breakFlag.request();
    // A try block, unlike EXPECT_THROW, lets the test look at the exit status.
    try {
        editor.readLine();
        FAIL() << "the line was read";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exitStatus, 0);
    }
    // The break is used up by ending the read, and the queued keys are discarded once, before any
    // is echoed.
    EXPECT_FALSE(breakFlag.requested());
    EXPECT_TRUE(keyboard.keys.empty());
    EXPECT_EQ(keyboard.discards, 1);
    EXPECT_EQ(echo.echoed, "");
}

// Keys that came before the end are still taken and echoed. The keyboard is then discarded as for
// a break, but the flag isn't left raised.
TEST_F(LineEditorFixture, TheEndOfTheInputEndsTheReadAsABreak) {
    keyboard.type("12");
    EXPECT_THROW(editor.readLine(), ProgramEnd);
    EXPECT_EQ(echo.echoed, "12");
    EXPECT_FALSE(breakFlag.requested());
    EXPECT_EQ(keyboard.discards, 1);
}

}  // namespace
