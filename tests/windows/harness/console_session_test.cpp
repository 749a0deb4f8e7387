// The harness against a console program of its own: what it draws is read
// back cell by cell, the keys typed arrive as whole key events, the exit
// status, the environment and the work folder are the session's.

#include <string>
#include <vector>

#include "console_session.h"

namespace console_e2e {
namespace {

SessionOptions echoConsole() { return {.program = windowsPath(ECHO_CONSOLE)}; }

TEST(ConsoleSession, ReadsTheCellsAndTheirAttributesAsDrawn) {
    ConsoleSession session;
    session.start(echoConsole());
    ASSERT_TRUE(session.waitForCursor(3, 1));
    ASSERT_EQ(session.rows(), 25);
    ASSERT_EQ(session.cols(), 80);
    // The row fills all 80 columns: 10 for the frame, 3 for "red", 66 blanks and the final letter.
    // The program counts columns from 0, so its column 79 is column 80 here.
    EXPECT_EQ(session.lineText(1, Trim::trailingBlanks), "╔═ echo ═╗red" + std::string(66, ' ') + "á");
    EXPECT_EQ(session.cellChar(1, 1), U'\u2554');
    EXPECT_EQ(session.cellAttribute(1, 1), 0x1F);
    EXPECT_EQ(session.cellAttribute(1, 10), 0x1F);
    EXPECT_EQ(session.cellAttribute(1, 11), FOREGROUND_RED | FOREGROUND_INTENSITY);
    EXPECT_EQ(session.cellAttribute(1, 80), BACKGROUND_GREEN | 0x0E);
    EXPECT_EQ(session.lineText(6, Trim::trailingBlanks), "size 80x25");
    EXPECT_TRUE(session.cursor().visible);
    // The program's standard handles are the console's.
    EXPECT_EQ(session.lineText(7, Trim::trailingBlanks), "standard handles console console console");
}

TEST(ConsoleSession, KnowsHowTheProgramFoundTheConsole) {
    ConsoleSession session;
    session.start(echoConsole());
    ASSERT_TRUE(session.waitForCursor(3, 1));
    const ConsoleState fresh = session.stateAtStart();
    EXPECT_TRUE(fresh.cursorVisible);
    EXPECT_EQ(fresh.attributes, 0x07);
    // The starting state has to be taken before the program sets its input mode; taken later, it
    // would equal this value.
    EXPECT_NE(fresh.inputMode, static_cast<DWORD>(ENABLE_WINDOW_INPUT));
    // The program set its own input mode and does not give it back.
    EXPECT_EQ(session.stateNow().inputMode, static_cast<DWORD>(ENABLE_WINDOW_INPUT));
    session.type("\r");
    EXPECT_EQ(session.waitExit(), 0);
    EXPECT_NE(session.stateNow(), session.stateAtStart());
}

TEST(ConsoleSession, TypesKeysThatArriveWithTheirCodesAndControlState) {
    ConsoleSession session;
    session.start(echoConsole());
    ASSERT_TRUE(session.waitForCursor(3, 1));
    session.type("Ab 1");
    ASSERT_TRUE(session.waitFor(
        [&] { return session.lineText(3, Trim::trailingBlanks) == "Ab 1" && session.cursor() == CursorState{3, 5, true}; },
        "Ab 1 typed"));
    EXPECT_EQ(session.cellAttribute(3, 1), 0x1E);
    EXPECT_EQ(session.lineText(4, Trim::trailingBlanks), "key 49 char 49 state 0");

    session.press(keys::f1);
    EXPECT_TRUE(session.waitForLine(4, "key 112 char 0 state 0"));
    session.press(keys::ctrlC);
    // Ctrl+C arrives as an ordinary key because the program's input mode leaves out
    // ENABLE_PROCESSED_INPUT; with that flag the console would turn it into a signal.
    EXPECT_TRUE(session.waitForLine(4, "key 67 char 3 state 8"));
    session.type("?");
    // '?' is Shift with VK_OEM_2 (191), and SHIFT_PRESSED is 16.
    EXPECT_TRUE(session.waitForLine(4, "key 191 char 63 state 16"));
    session.press(keys::ctrlBackslash);
    EXPECT_TRUE(session.waitForLine(4, "key 220 char 28 state 8"));

    session.type("\r");
    EXPECT_EQ(session.waitExit(), 5) << session.describeEnd();
}

TEST(ConsoleSession, KeepsTheLastPictureAfterTheEnd) {
    ConsoleSession session;
    session.start(echoConsole());
    ASSERT_TRUE(session.waitForCursor(3, 1));
    session.type("xyz\r");
    EXPECT_EQ(session.waitExit(), 3);
    EXPECT_FALSE(session.running());
    EXPECT_EQ(session.lineText(3, Trim::trailingBlanks), "xyz");
    EXPECT_EQ(session.lineText(4, Trim::trailingBlanks), "key 13 char 13 state 0");
    EXPECT_EQ(session.describeEnd(), "exit status 3");
    // A wait after the end fails at once, with the screen in its message.
    const testing::AssertionResult never = session.waitFor([] { return false; }, "nothing", 60s);
    EXPECT_FALSE(never);
    EXPECT_NE(std::string(never.message()).find("the program ended (exit status 3)"), std::string::npos)
        << never.message();
    EXPECT_NE(std::string(never.message()).find(" 3|xyz|"), std::string::npos) << never.message();
}

TEST(ConsoleSession, GivesTheProgramItsEnvironmentAndWorkFolder) {
    ConsoleSession session;
    SessionOptions options = echoConsole();
    options.environment[L"PAYBACK_PRINTER"] = L"|more > here.prn";
    session.start(options);
    EXPECT_TRUE(session.waitForLine(5, "printer |more > here.prn"));
    // The file needs its own wait, since the program creates it only after drawing the printer
    // line.
    EXPECT_TRUE(session.waitFor([&] { return session.workDirEntries() == std::vector<std::string>{"seen.txt"}; },
                                "seen.txt in the work folder"));
    EXPECT_EQ(readFileBytes(session.workPath("seen.txt")), std::optional<std::string>("here\r\n"));

    session.type("\r");
    EXPECT_EQ(session.waitExit(), 0);
}

TEST(ConsoleSession, RemovesTheVariablesItIsToldTo) {
    // Set in the test's own process, because a session's settings are laid over that environment.
    SetEnvironmentVariableW(L"PAYBACK_PRINTER", L"from the test");
    ConsoleSession session;
    SessionOptions options = echoConsole();
    // The lower-case name must remove the upper-case variable, as Windows ignores case in
    // environment names.
    options.environment[L"payback_printer"] = std::nullopt;
    session.start(options);
    EXPECT_TRUE(session.waitForLine(5, "printer"));
    session.type("\r");
    EXPECT_EQ(session.waitExit(), 0);
    // Cleared so that later tests in this process do not inherit it.
    SetEnvironmentVariableW(L"PAYBACK_PRINTER", nullptr);
}

TEST(ConsoleSession, SendsStandardErrorToTheConsoleOrApart) {
    for (const bool apart : {false, true}) {
        SCOPED_TRACE(apart ? "apart" : "on the console");
        ConsoleSession session;
        session.start({.program = windowsPath(ECHO_CONSOLE), .arguments = {L"--tell"}, .errorOutputApart = apart});
        ASSERT_TRUE(session.waitForCursor(3, 1));
        session.type("ab\r");
        EXPECT_EQ(session.waitExit(), 2);
        EXPECT_EQ(session.lineText(3, Trim::trailingBlanks), apart ? "ab" : "abecho ends");
        EXPECT_EQ(session.errorOutput(), apart ? "echo ends\r\n" : "");
    }
}

TEST(ConsoleSession, ResizesThePseudoconsole) {
    ConsoleSession session;
    session.start({.program = windowsPath(ECHO_CONSOLE), .rows = 24});
    ASSERT_TRUE(session.waitForLine(6, "size 80x24"));
    EXPECT_EQ(session.rows(), 24);
    session.resize(25, 80);
    // The program redraws its size only on a window size event, so the new text shows that the
    // event reached it.
    EXPECT_TRUE(session.waitForLine(6, "size 80x25"));
    EXPECT_EQ(session.rows(), 25);
    session.resize(20, 60);
    // resize() takes rows first, while the program prints columns first: 20 rows by 60 columns
    // reads "60x20".
    EXPECT_TRUE(session.waitForLine(6, "size 60x20"));
    EXPECT_EQ(session.rows(), 20);
    EXPECT_EQ(session.cols(), 60);
}

TEST(ConsoleSession, EndsAProgramThatDoesNotEndInTime) {
    ConsoleSession session;
    session.start(echoConsole());
    ASSERT_TRUE(session.waitForCursor(3, 1));
    // No Enter is sent, so the program stays blocked reading input until the timeout expires.
    EXPECT_EQ(session.waitExit(200ms), -1);
    EXPECT_EQ(session.describeEnd(), "ended by the harness after the timeout");
}

TEST(ConsoleKeysOf, TypesEachCharacterWithItsKeyAndShift) {
    const std::vector<Key> typed = keysOf("a?\r\b");
    ASSERT_EQ(typed.size(), 4u);
    EXPECT_EQ(typed[0].virtualKey, 'A');
    EXPECT_EQ(typed[0].character, L'a');
    EXPECT_EQ(typed[0].controlState, 0u);
    EXPECT_EQ(typed[1].virtualKey, VK_OEM_2);
    EXPECT_EQ(typed[1].controlState, static_cast<DWORD>(SHIFT_PRESSED));
    EXPECT_EQ(typed[2].virtualKey, VK_RETURN);
    EXPECT_EQ(typed[3].virtualKey, VK_BACK);
    // A character without a key mapping throws instead of being dropped; Escape is sent as
    // keys::escape.
    EXPECT_THROW(keysOf("\x1b"), std::invalid_argument);
}

TEST(ConsoleWindowsPath, NamesThePathsOfTheMachineThatRunsWineOnDriveZ) {
    EXPECT_EQ(windowsPath("/work/build/x.exe").wstring(), L"Z:\\work\\build\\x.exe");
    // A path that already names a drive keeps it, and only its slashes change.
    EXPECT_EQ(windowsPath("C:/build/x.exe").wstring(), L"C:\\build\\x.exe");
}

}  // namespace
}  // namespace console_e2e
