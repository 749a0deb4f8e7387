/*
 * Drives the console through a recording display and a scripted keyboard, and checks the 25 by 80
 * cells, the cursor and the way a program ends. Text goes in through the write calls, or as keys
 * queued before readText or readNumber takes them. The tests then read the cells back. Errors and
 * breaks leave the console as a ProgramEnd exception carrying the exit status. The queue must be
 * filled before a read, because a read that finds no more keys ends the program.
 */
#include "console/console.h"
#include "console/program_end.h"
#include "fakes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// The order of the members matters: the keyboard is built with the break flag, and the console
// with all three, so they must be declared before it.
struct ConsoleFixture : ::testing::Test {
    RecordingDisplay display;
    BreakFlag breakFlag;
    ScriptedKeyboard keyboard{breakFlag};
    Console console{display, keyboard, breakFlag};

    void SetUp() override {
        // Foreground 15 on background 1 makes attribute 0x1F, which the tests expect in blank
        // cells. The colours come first because clearing fills with the current attribute.
        console.setColors(15, 1, 1);
        console.clearScreen();
    }

    std::string lineText(int line) const {
        std::string text;
        for (int column = 1; column <= ScreenBuffer::columns; ++column) {
            text += static_cast<char>(console.cells().at(line, column).character);
        }
        // Cuts the trailing blanks. On a blank line find_last_not_of gives npos, and npos + 1
        // wraps to 0, which leaves an empty text.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    void fillLines(int first, int last) {
        for (int line = first; line <= last; ++line) {
            console.moveCursor(line, 1);
            console.writeText("line " + std::to_string(line));
        }
    }
};

TEST_F(ConsoleFixture, ClearScreenBlanksAllCellsInTheAttribute) {
    console.moveCursor(7, 7);
    console.writeText("x");
    console.clearScreen();
    for (int line = 1; line <= 25; ++line) {
        for (int column = 1; column <= 80; ++column) {
            ASSERT_EQ(console.cells().at(line, column), (Cell{' ', 0x1F})) << line << "," << column;
        }
    }
    EXPECT_EQ(console.position(), (ScreenPosition{1, 1}));
    EXPECT_EQ(display.border, 1);
}

TEST_F(ConsoleFixture, TextFillingColumnEightyMovesToTheNextLineAtOnce) {
    console.writeText(std::string(79, 'a'));
    EXPECT_EQ(console.position(), (ScreenPosition{1, 80}));
    console.endLine();
    EXPECT_EQ(console.position(), (ScreenPosition{2, 1}));

    console.writeText(std::string(80, 'b'));
    EXPECT_EQ(console.position(), (ScreenPosition{3, 1}));
    console.endLine();  // an empty line
    EXPECT_EQ(console.position(), (ScreenPosition{4, 1}));
    EXPECT_EQ(lineText(3), "");
}

struct FitCase {
    int column;
    std::size_t length;
    ScreenPosition textStart;
    ScreenPosition after;
};

TEST_F(ConsoleFixture, FitRuleStartsATooLongTextOnTheNextLine) {
    const FitCase cases[] = {
        {60, 24, {11, 1}, {11, 25}},
        {57, 24, {10, 57}, {11, 1}},
        {1, 80, {10, 1}, {11, 1}},
        {2, 80, {11, 1}, {12, 1}},
        {80, 1, {10, 80}, {11, 1}},
        {80, 2, {11, 1}, {11, 3}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "column " << c.column << " length " << c.length);
        console.clearScreen();
        console.moveCursor(10, c.column);
        console.writeText(std::string(c.length, 'x'));
        EXPECT_EQ(console.cells().at(c.textStart.line, c.textStart.column).character, 'x');
        if (c.textStart.column > 1) {
            // The cell to the left must still be blank, which shows that the text begins here and
            // not earlier.
            EXPECT_EQ(console.cells().at(c.textStart.line, c.textStart.column - 1).character, ' ');
        }
        EXPECT_EQ(console.position(), c.after);
    }
}

TEST_F(ConsoleFixture, LineEndOnLineTwentyFourScrollsTheWindowAndKeepsLineTwentyFive) {
    fillLines(1, 25);
    console.moveCursor(24, 5);
    console.endLine();
    EXPECT_EQ(console.position(), (ScreenPosition{24, 1}));
    EXPECT_EQ(lineText(1), "line 2");
    EXPECT_EQ(lineText(23), "line 24");
    EXPECT_EQ(lineText(24), "");
    EXPECT_EQ(console.cells().at(24, 1), (Cell{' ', 0x1F}));
    EXPECT_EQ(lineText(25), "line 25");
}

TEST_F(ConsoleFixture, LineEndOnLineTwentyFiveScrollsLinesOneToTwentyFour) {
    fillLines(1, 25);
    console.moveCursor(25, 10);
    console.endLine();
    EXPECT_EQ(console.position(), (ScreenPosition{24, 1}));
    EXPECT_EQ(lineText(1), "line 2");
    EXPECT_EQ(lineText(24), "");
    EXPECT_EQ(lineText(25), "line 25");

    // A text reaching column 80 of line 25 continues on line 24 after a scroll.
    console.moveCursor(25, 79);
    console.writeText("yz");
    EXPECT_EQ(console.position(), (ScreenPosition{24, 1}));
    EXPECT_EQ(console.cells().at(25, 80).character, 'z');
    EXPECT_EQ(lineText(23), "");  // line 24 scrolled up again
}

TEST_F(ConsoleFixture, CursorLeftGoesToTheLineAboveAndStopsAtTheTopLeft) {
    // Character 29 is a control code: it moves the cursor one cell back and leaves no mark of its
    // own.
    const std::string cursorLeft(1, '\x1d');
    console.moveCursor(12, 1);
    console.writeText(cursorLeft);
    EXPECT_EQ(console.position(), (ScreenPosition{11, 80}));
    console.moveCursor(1, 1);
    console.writeText(cursorLeft);
    EXPECT_EQ(console.position(), (ScreenPosition{1, 1}));
    console.moveCursor(5, 9);
    console.writeText(cursorLeft);
    EXPECT_EQ(console.position(), (ScreenPosition{5, 8}));
}

TEST_F(ConsoleFixture, MoveCursorAndSetColorsRejectArgumentsOutOfRange) {
    console.moveCursor(25, 10);
    EXPECT_EQ(console.position(), (ScreenPosition{25, 10}));
    console.moveCursor(1, 80);
    // One step past each limit: lines run from 1 to 25 and columns from 1 to 80. A refused move
    // ends the program with status 5, so each pair gets a console of its own.
    const std::pair<int, int> outside[] = {{0, 1}, {26, 1}, {1, 0}, {1, 81}};
    for (auto [line, column] : outside) {
        SCOPED_TRACE(::testing::Message() << line << "," << column);
        RecordingDisplay d;
        BreakFlag b;
        ScriptedKeyboard k(b);
        Console c(d, k, b);
        try {
            c.moveCursor(line, column);
            FAIL() << "accepted";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.exitStatus, 5);
        }
    }
    // The foreground goes from 0 to 31, where 16 and up blink; the background and the border go
    // from 0 to 15.
    const std::array<int, 3> badColours[] = {{32, 1, 1}, {-1, 1, 1}, {15, 16, 1}, {15, -1, 1}, {15, 1, 16}};
    for (auto [fg, bg, border] : badColours) {
        SCOPED_TRACE(::testing::Message() << fg << "," << bg << "," << border);
        RecordingDisplay d;
        BreakFlag b;
        ScriptedKeyboard k(b);
        Console c(d, k, b);
        EXPECT_THROW(c.setColors(fg, bg, border), ProgramEnd);
    }
}

struct ColourCase {
    int foreground;
    int background;
    std::uint8_t attribute;
};

TEST_F(ConsoleFixture, SetColorsAttributeArithmetic) {
    // The attribute is the foreground's low four bits, the background's low three bits times 16,
    // and 0x80 for a foreground of 16 or more. For 30 on 4 that is 0x0E + 0x40 + 0x80 = 0xCE.
    const ColourCase cases[] = {
        {15, 1, 0x1F},
        {7, 0, 0x07},
        {16 + 14, 4, 0xCE},  // blinking yellow on red
        {3, 9, 0x13},        // no bright background: 9 acts as 1
        {31, 15, 0xFF},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.foreground << "," << c.background);
        console.setColors(c.foreground, c.background, 0);
        EXPECT_EQ(console.attribute(), c.attribute);
    }
    // A non-blinking foreground drops the earlier blink bit.
    console.setColors(16, 0, 0);
    console.setColors(2, 0, 0);
    EXPECT_EQ(console.attribute(), 0x02);
}

TEST_F(ConsoleFixture, RuntimeErrorReportIsLightGreyOnBlackAfterALineEnd) {
    console.moveCursor(6, 1);
    try {
        console.raiseRuntimeError(RunTimeError::overflow, 416);
        FAIL();
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exitStatus, 6);
    }
    // Written at column 1: the line end gives an empty line first.
    EXPECT_EQ(lineText(6), "");
    EXPECT_EQ(lineText(7), "Error 6  at pgm-ctr: 416");
    // The report is 24 characters long and followed by a blank in its own colours, which lineText
    // cuts off. Column 26 keeps the old attribute, so only the cells written change.
    EXPECT_EQ(console.cells().at(7, 25), (Cell{' ', 0x07}));
    EXPECT_EQ(console.cells().at(7, 1).attribute, 0x07);
    EXPECT_EQ(console.cells().at(7, 26), (Cell{' ', 0x1F}));
    EXPECT_EQ(console.position(), (ScreenPosition{7, 26}));
}

TEST_F(ConsoleFixture, BreakStopsTheNextWriteAndDiscardsTypeAhead) {
    keyboard.type("12\r");
    breakFlag.request();
    console.endLine();  // line ends go on regardless
    const ScreenBuffer before = console.cells();
    // The break is acted on before anything is drawn. It also uses up the request and throws away
    // the keys typed ahead, so neither is left over.
    EXPECT_THROW(console.writeText("x"), ProgramEnd);
    EXPECT_EQ(console.cells(), before);
    EXPECT_FALSE(breakFlag.requested());
    EXPECT_TRUE(keyboard.keys.empty());
    EXPECT_EQ(keyboard.discards, 1);
}

// The break key is looked for at every write that acts on a break, and not at
// the line ends, the clears and the moves.
TEST_F(ConsoleFixture, EveryWriteLooksForTheBreakKey) {
    // Counted from here, so looks made earlier do not matter.
    const int before = keyboard.looks;
    console.writeText("a");
    console.writeNumber(1);
    console.writeField("##", 2);
    EXPECT_EQ(keyboard.looks, before + 3);
    console.endLine();
    console.clearScreen();
    console.moveCursor(2, 2);
    console.setColors(15, 1, 1);
    EXPECT_EQ(keyboard.looks, before + 3);
}

TEST_F(ConsoleFixture, BreakKeyFoundByTheLookStopsThatWriteAndDiscardsTypeAhead) {
    keyboard.type("12\r");
    console.writeText("a");
    // Sets the break key to turn up at the very next look. The request is thus raised inside
    // writeField itself, and that same write must stop with the cells untouched.
    keyboard.breakKeyAtLook = keyboard.looks + 1;
    const ScreenBuffer before = console.cells();
    EXPECT_THROW(console.writeField("##", 5), ProgramEnd);
    EXPECT_EQ(console.cells(), before);
    EXPECT_FALSE(breakFlag.requested());
    EXPECT_TRUE(keyboard.keys.empty());
    EXPECT_EQ(keyboard.discards, 1);
}

// Keys typed at a prompt: the line they leave and what the screen shows.
struct EditCase {
    // The line kept and the text on the screen are given apart, since an edit has to change both
    // alike.
    const char* name;
    std::vector<Key> keys;
    std::string line;
    std::string echoed;  // line 1 from column 3 on, after the prompt "? "
};

void PrintTo(const EditCase& testCase, std::ostream* out) { *out << testCase.name; }

std::vector<Key> typed(const std::string& characters) {
    std::vector<Key> result;
    for (char c : characters) {
        result.push_back(keys::printable(static_cast<std::uint8_t>(c)));
    }
    return result;
}
// The first list is taken by value, because it is extended and returned; the cases can then chain
// texts and special keys with plus signs.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The fixture is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second test base.
class TypedLine : public ConsoleFixture, public ::testing::WithParamInterface<EditCase> {};

TEST_P(TypedLine, KeysEditTheLineAndTheScreen) {
    const EditCase& c = GetParam();
    for (Key key : c.keys) {
        keyboard.press(key);
    }
    // Enter is added here, so the cases list only the keys before it. The empty prompt still
    // prints "? ", and typing starts in column 3.
    keyboard.press(keys::enter);
    const Text answer = console.readText("");
    EXPECT_EQ(console.inputLine().characters, c.line);
    EXPECT_EQ(lineText(1), "? " + c.echoed);
    EXPECT_EQ(console.position(), (ScreenPosition{2, 1}));
    EXPECT_FALSE(console.cursorShown());
    (void)answer;
}

// The first value is the character and the second tells apart keys that have none, such as arrows
// and function keys. accented and del7f do carry a character and must be ignored all the same.
const Key tab{0x09, 0x0F};
const Key controlC{0x03, 0x2E};
const Key rightArrow{0x00, 0x4D};
const Key deleteKey{0x00, 0x53};
const Key home{0x00, 0x47};
const Key f1{0x00, 0x3B};
const Key accented{0xA2, 0x00};
const Key del7f{0x7F, 0x00};

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedLine,
    ::testing::Values(
        EditCase{"BackspaceRemovesTheLastCharacter", typed("12") + std::vector{keys::backspace} + typed("3"),
                 "13", "13"},
        EditCase{"LeftArrowActsAsBackspace", typed("12") + std::vector{keys::leftArrow} + typed("3"), "13",
                 "13"},
        EditCase{"EscapeErasesTheWholeLine", typed("abc") + std::vector{keys::escape} + typed("5"), "5", "5"},
        EditCase{"EditingKeysOnAnEmptyLineDoNothing",
                 std::vector{keys::backspace, keys::leftArrow, keys::escape} + typed("7"), "7", "7"},
        EditCase{"OtherKeysAreIgnored",
                 typed("1") + std::vector{tab, controlC, rightArrow, deleteKey, home, f1, accented, del7f,
                                          keys::ignored} + typed("2"),
                 "12", "12"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ConsoleFixture, LineHoldsAtMostTwoHundredFiftyFiveCharacters) {
    // The 256th key is dropped, so the backspace removes the 255th and Z takes its place. Had it
    // been kept, the line would end up with 256 characters.
    for (int i = 0; i < 256; ++i) {
        keyboard.press(keys::printable(static_cast<std::uint8_t>('a' + i % 26)));
    }
    keyboard.press(keys::backspace);
    keyboard.press(keys::printable('Z'));
    keyboard.press(keys::enter);
    console.readText("");
    const std::string& line = console.inputLine().characters;
    ASSERT_EQ(line.size(), 255U);
    EXPECT_EQ(line.back(), 'Z');
    EXPECT_EQ(line[253], static_cast<char>('a' + 253 % 26));
}

TEST_F(ConsoleFixture, PromptAtColumnOneLeavesTypingAtColumnSixtyTwoAndWrapsTheTwentiethKey) {
    keyboard.type(std::string(20, '9'));
    keyboard.press(keys::enter);
    console.readNumber(std::string(59, '.'));
    EXPECT_EQ(console.cells().at(1, 60).character, '?');
    EXPECT_EQ(console.cells().at(1, 61).character, ' ');
    EXPECT_EQ(console.cells().at(1, 62).character, '9');
    EXPECT_EQ(console.cells().at(1, 80).character, '9');
    EXPECT_EQ(console.cells().at(2, 1).character, '9');
    EXPECT_EQ(console.cells().at(2, 2).character, ' ');
    EXPECT_EQ(console.position(), (ScreenPosition{3, 1}));
}

TEST_F(ConsoleFixture, QuestionOnLineTwentyFiveScrollsAfterTheAnswer) {
    fillLines(1, 24);
    console.moveCursor(25, 10);
    keyboard.type("S\r");
    const Text answer = console.readText(" Los valores ingresados son correctos [S/N]:");
    EXPECT_EQ(answer, "S");
    EXPECT_EQ(console.cells().at(25, 53).character, ':');
    EXPECT_EQ(console.cells().at(25, 54).character, '?');
    EXPECT_EQ(console.cells().at(25, 56).character, 'S');
    EXPECT_EQ(console.position(), (ScreenPosition{24, 1}));
    EXPECT_EQ(lineText(1), "line 2");
    EXPECT_EQ(lineText(24), "");
}

TEST_F(ConsoleFixture, ErasingAfterAWrapFromLineTwentyFiveLandsOnOtherCells) {
    // The prompt's question mark and blank take columns 77 and 78, so a goes to column 79.
    console.moveCursor(25, 77);
    keyboard.type("abc");  // b lands in column 80, the window scrolls, c goes to 24,1
    keyboard.press(keys::backspace);
    keyboard.press(keys::backspace);
    keyboard.press(keys::enter);
    console.readText("");
    // The erases move by cells from 24,2: c's cell is blanked, then 23,80 instead of b's.
    EXPECT_EQ(console.cells().at(25, 80).character, 'b');
    EXPECT_EQ(console.cells().at(25, 79).character, 'a');
    EXPECT_EQ(console.cells().at(24, 1).character, ' ');
    // The line itself loses c and then b, whatever cells were blanked on the screen.
    EXPECT_EQ(console.inputLine().characters, "a");
}

TEST_F(ConsoleFixture, CursorIsShownOnlyWhileALineIsTyped) {
    keyboard.type("1\r");
    console.readNumber("x");
    EXPECT_FALSE(console.cursorShown());
    EXPECT_EQ(display.shows, 0) << "keys typed ahead are taken without drawing";

    EXPECT_THROW(console.readNumber("y"), ProgramEnd);  // waits, then the input ends
    EXPECT_TRUE(display.shownCursorVisible);
    EXPECT_EQ(display.shownCursor, (ScreenPosition{2, 4}));
}

TEST_F(ConsoleFixture, BreakWhileWaitingForAKeyEndsWithoutAReport) {
    // The keyboard's input ends: it raises the break.
    const ScreenBuffer before = console.cells();
    try {
        console.readText("");
        FAIL();
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exitStatus, 0);
    }
    EXPECT_EQ(console.cells().at(1, 1).character, '?');
    EXPECT_EQ(console.cells().at(2, 1), before.at(2, 1));
}

}  // namespace
