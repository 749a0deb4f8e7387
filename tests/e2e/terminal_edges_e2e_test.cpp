// The program at the edges of its terminal: the size taken from the terminal
// and never from LINES and COLUMNS, a terminal type that cannot place the
// cursor, a terminal that does not know its size, a window too small at
// start, a stop and a continue, and a wish for no colours.

#include <signal.h>

#include <string>
#include <string_view>
#include <vector>

#include "dialogue_screens.h"

namespace e2e {
namespace {

const std::vector<std::string> someValues = {"1000", "0", "300", "100", "0"};

// The one line that stands for the picture while the window is too small.
std::string sizeNotice(int columns, int lines, const std::string& grow = "25 filas") {
    return sizeNoticeLine(columns, lines, grow, "Ctrl+\\");
}

// Runs the program through the shell, so that something can stand on the
// terminal before it and the shell's standard input can be changed.
SessionOptions throughTheShell(const std::string& commandLine) {
    return SessionOptions{.binary = "/bin/sh", .arguments = {"-c", commandLine},
                          .environment = {{"PAYBACK", PAYBACK_BINARY}}};
}

TEST(WindowSize, ExportedLinesAndColumnsDoNotShrinkThePicture) {
    TerminalSession session;
    session.start({.environment = {{"LINES", "24"}, {"COLUMNS", "40"}}});
    // The whole width: the title box runs to column 79.
    ASSERT_TRUE(waitForScreen(session, entryScreen({}), {firstPromptLine, typingColumn, true}, "the title screen"));
    ASSERT_TRUE(enterValues(session, someValues));
    // And the whole height: the question stands on line 25.
    ASSERT_TRUE(session.waitFor(
        [&] { return session.lineText(questionLine, Trim::trailingBlanks) == "         " + confirmationQuestion + "?"; },
        "the confirmation on line 25"));
    EXPECT_EQ(session.cursor(), (CursorState{questionLine, confirmationTypingColumn, true}));
    session.sendKeys("\x1c");
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    EXPECT_TRUE(terminalGivenBack(session));
}

TEST(TerminalType, WithoutCursorAddressingIsRefusedAndTheTerminalLeftAlone) {
    TerminalSession session;
    session.start({.environment = {{"TERM", "dumb"}}});
    EXPECT_EQ(session.waitExit(), 1) << session.describeEnd();
    // One line on standard error (the same terminal here), nothing else.
    EXPECT_EQ(session.output(), "payback: la terminal (TERM=dumb) no puede colocar el cursor\r\n");
    EXPECT_TRUE(sameModes(session.modesAtStart(), session.modesNow()));
}

// A terminal that does not know its size (0x0, as a serial line says) is
// too small for the picture: with the keyboard on it too, the notice stands
// until a size is set; without, the program refuses to start.
TEST(WindowSize, UnknownSizeWaitsForASizeWithTheNotice) {
    TerminalSession session;
    session.start({.reportedSize = std::pair{0, 0}});
    ASSERT_TRUE(session.waitForLine(1, sizeNotice(0, 0, "80x25")));
    EXPECT_FALSE(session.cursor().visible);
    session.resize(25, 80);
    EXPECT_TRUE(waitForScreen(session, entryScreen({}), {firstPromptLine, typingColumn, true}, "the title screen"));
    session.sendKeys("\x1c");
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    EXPECT_TRUE(terminalGivenBack(session));
}

TEST(WindowSize, UnknownSizeWithoutATerminalForTheKeysIsRefused) {
    TerminalSession session;
    SessionOptions options = throughTheShell("exec \"$PAYBACK\" </dev/null");
    options.reportedSize = std::pair{0, 0};
    session.start(options);
    EXPECT_EQ(session.waitExit(), 1) << session.describeEnd();
    EXPECT_EQ(session.output(), "payback: la terminal debe tener al menos 80x25; tiene 0x0\r\n");
    EXPECT_TRUE(sameModes(session.modesAtStart(), session.modesNow()));
}

struct GivingUp {
    const char* name;
    std::string keys;  // typed, when not empty
    int signalNumber;  // else sent
};

void PrintTo(const GivingUp& way, std::ostream* out) { *out << way.name; }

class GivingUpTest : public testing::TestWithParam<GivingUp> {};

// Leaving while the window is too small ends with status 1, and the
// terminal is as it was: its modes, what it showed, a visible cursor.
TEST_P(GivingUpTest, WhileTheWindowIsTooSmallEndsWithStatus1AndTheTerminalAsItWas) {
    TerminalSession session;
    SessionOptions options = throughTheShell("printf 'lo que habia antes\\n'; exec \"$PAYBACK\"");
    options.rows = 24;
    session.start(options);
    ASSERT_TRUE(session.waitForLine(1, sizeNotice(80, 24)));
    if (!GetParam().keys.empty()) {
        session.sendKeys(GetParam().keys);
    } else {
        session.sendSignal(GetParam().signalNumber);
    }
    EXPECT_EQ(session.waitExit(), 1) << session.describeEnd();
    EXPECT_TRUE(sameModes(session.modesAtStart(), session.modesNow()));
    EXPECT_EQ(session.screenText(), "lo que habia antes" + std::string(23, '\n'));
    EXPECT_EQ(session.cursor(), (CursorState{2, 1, true}));
    EXPECT_EQ(session.cellColors(1, 1), CellColors{});
}

INSTANTIATE_TEST_SUITE_P(Ways, GivingUpTest,
                         testing::Values(GivingUp{"CtrlBackslash", "\x1c", 0}, GivingUp{"SIGINT", "", SIGINT},
                                         GivingUp{"SIGTERM", "", SIGTERM}, GivingUp{"SIGHUP", "", SIGHUP}),
                         [](const testing::TestParamInfo<GivingUp>& caseInfo) { return std::string(caseInfo.param.name); });

// A stop (kill -STOP) hands the terminal to the shell, which sets its own
// modes and writes its lines over the picture; on the continue the program
// sets its modes again and draws the whole picture anew.
TEST(StopAndContinue, TheModesAreSetAgainAndThePictureRedrawn) {
    TerminalSession session;
    session.start();
    ASSERT_TRUE(typeAtPrompt(session, 0, "1000"));
    session.sendKeys("12");
    const Screen typed = [] {
        Screen screen = entryScreen({"1000"});
        screen[firstPromptLine] += "12";
        return screen;
    }();
    ASSERT_TRUE(waitForScreen(session, typed, {firstPromptLine + 1, typingColumn + 2, true}, "12 typed"));
    const termios programModes = session.modesNow();

    session.sendSignal(SIGSTOP);
    ASSERT_TRUE(session.waitFor([&] { return session.stopped(); }, "the program stopped"));
    session.setModes(session.modesAtStart());
    session.writeAsAnotherProgram("\r\n[1]+  Detenido   payback\r\n$ fg\r\npayback\r\n");
    ASSERT_TRUE(session.waitFor([&] { return session.screenText().find("Detenido") != std::string::npos; },
                                "the shell's lines"));

    session.sendSignal(SIGCONT);
    ASSERT_TRUE(waitForScreen(session, typed, {firstPromptLine + 1, typingColumn + 2, true}, "the picture redrawn"));
    EXPECT_TRUE(sameModes(programModes, session.modesNow()));
    // Esc reaches the program at once (no line editing of the terminal's
    // own, no echo): it empties the line.
    session.sendKeys("\x1b");
    EXPECT_TRUE(waitForScreen(session, entryScreen({"1000"}), {firstPromptLine + 1, typingColumn, true},
                              "the typed digits erased"));
    session.sendKeys("5\r");
    EXPECT_TRUE(waitForScreen(session, entryScreen({"1000", "5"}), {firstPromptLine + 2, typingColumn, true},
                              "the next prompt"));
    session.sendKeys("\x1c");
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    EXPECT_TRUE(terminalGivenBack(session));
}

std::size_t occurrences(std::string_view text, std::string_view piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

const Screen typedAtTheSecondPrompt(const std::string& typed) {
    Screen screen = entryScreen({"1000"});
    screen[firstPromptLine] += typed;
    return screen;
}

// A stop asked for by the suspend signal (SIGTSTP, sent to the foreground
// job as a shell's Ctrl+Z would) under a shell with job control: the
// program gives the terminal back in its own modes with a visible cursor,
// stops, and when the shell continues it, takes its modes again and draws
// the picture once, with the keys typed ahead of it kept.
TEST(StopAndContinue, UnderJobControlTheProgramStopsAndComesBackWithItsKeys) {
    TerminalSession session;
    session.start(throughTheShell("set -m; \"$PAYBACK\"; echo Detenido; read answer; fg; echo Fin"));
    ASSERT_TRUE(typeAtPrompt(session, 0, "1000"));
    session.sendKeys("12");
    ASSERT_TRUE(waitForScreen(session, typedAtTheSecondPrompt("12"), {firstPromptLine + 1, typingColumn + 2, true},
                              "12 typed"));
    const termios programModes = session.modesNow();

    session.signalForeground(SIGTSTP);
    ASSERT_TRUE(session.waitFor([&] { return session.screenText().find("Detenido") != std::string::npos; },
                                "the shell's line after the stop"));
    EXPECT_TRUE(sameModes(session.modesAtStart(), session.modesNow()));
    EXPECT_TRUE(session.cursor().visible);
    const std::size_t beforeContinue = session.output().size();
    // The line ends the shell's read, which continues the program; the two
    // digits wait for the program, typed ahead.
    session.sendKeys("\n34");
    ASSERT_TRUE(waitForScreen(session, typedAtTheSecondPrompt("1234"), {firstPromptLine + 1, typingColumn + 4, true},
                              "the picture with the digits typed ahead"));
    session.readOutputFor(100ms);
    EXPECT_TRUE(sameModes(programModes, session.modesNow()));
    EXPECT_EQ(occurrences(std::string_view(session.output()).substr(beforeContinue), "\x1b[2J"), 1u)
        << "the picture is drawn once";

    session.sendKeys("\r");
    ASSERT_TRUE(waitForScreen(session, entryScreen({"1000", "1234"}), {firstPromptLine + 2, typingColumn, true},
                              "the next prompt"));
    session.sendKeys("\x1c");
    ASSERT_TRUE(session.waitFor([&] { return session.screenText().find("Fin") != std::string::npos; },
                                "the shell's line after the end"));
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    EXPECT_TRUE(sameModes(session.modesAtStart(), session.modesNow()));
}

// Without job control (the program leads its terminal's session, as under a
// login or a window of its own), the system discards a stop that nothing
// could continue: the program keeps its modes and its picture and goes on.
TEST(StopAndContinue, WithoutJobControlTheStopIsDiscardedAndTheProgramGoesOn) {
    TerminalSession session;
    session.start();
    ASSERT_TRUE(typeAtPrompt(session, 0, "1000"));
    session.sendKeys("12");
    ASSERT_TRUE(waitForScreen(session, typedAtTheSecondPrompt("12"), {firstPromptLine + 1, typingColumn + 2, true},
                              "12 typed"));
    const termios programModes = session.modesNow();
    session.sendSignal(SIGTSTP);
    session.sendKeys("3");
    ASSERT_TRUE(waitForScreen(session, typedAtTheSecondPrompt("123"), {firstPromptLine + 1, typingColumn + 3, true},
                              "the next digit typed"));
    EXPECT_FALSE(session.stopped());
    EXPECT_TRUE(sameModes(programModes, session.modesNow()));
    session.sendKeys("\x1c");
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    EXPECT_TRUE(terminalGivenBack(session));
}

TEST(NoColor, SetToAnythingShowsBrightAsBoldWithoutColours) {
    TerminalSession session;
    session.start({.environment = {{"NO_COLOR", "1"}}});
    ASSERT_TRUE(waitForScreen(session, entryScreen({}), {firstPromptLine, typingColumn, true}, "the title screen"));
    EXPECT_TRUE(allCellsAre(session, CellColors{.bold = true}));
    session.sendKeys("\x1c");
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    EXPECT_TRUE(terminalGivenBack(session));
}

TEST(NoColor, SetEmptyLeavesTheColours) {
    TerminalSession session;
    session.start({.environment = {{"NO_COLOR", ""}}});
    ASSERT_TRUE(waitForScreen(session, entryScreen({}), {firstPromptLine, typingColumn, true}, "the title screen"));
    EXPECT_TRUE(allCellsAre(session, pcColors(15, 1)));
    session.sendKeys("\x1c");
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
}

}  // namespace
}  // namespace e2e
