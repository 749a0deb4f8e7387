// What the shell finds after each way the program ends: the last picture
// stays, and the terminal's cursor stands at column 1 of a fresh line below
// it, so that what the shell writes next overwrites nothing. And the break
// key, read by the program as a key, reaches the program alone, not the
// shell that started it.

#include <string>
#include <vector>

#include "dialogue_screens.h"

namespace e2e {
namespace {

// The program started by a shell that says afterwards how it ended. What
// the program says on standard error after its end (about the printer) goes
// apart, so that only the shell's words follow the picture.
SessionOptions underAShell(int rows, std::map<std::string, std::optional<std::string>> environment = {}) {
    environment["PAYBACK"] = PAYBACK_BINARY;
    return SessionOptions{.binary = "/bin/sh",
                          .arguments = {"-c", "\"$PAYBACK\"; echo after=$?"},
                          .rows = rows,
                          .environment = environment,
                          .errorOutputApart = true};
}

Screen withLine(Screen screen, int line, const std::string& text) {
    screen.resize(screenLines);
    screen[static_cast<std::size_t>(line - 1)] = text;
    return screen;
}

struct EndCase {
    const char* name;
    std::map<std::string, std::optional<std::string>> environment;
    std::string keys;  // typed from the first prompt on
    // Then, once the cursor stands there, these (none when empty).
    CursorState before;
    std::string lastKeys;
    int status;
    Screen picture;  // the last picture, lines 1 to 25
};

void PrintTo(const EndCase& endCase, std::ostream* out) { *out << endCase.name; }

std::vector<EndCase> endCases() {
    const std::string typing = prompts[0] + "? ";
    return {
        {"NormalEnd", {}, "1000\r0\r300\r100\r0\r\rN\rN\r", {}, "", 0, withQuestion({}, continueOffer, "N")},
        // The break after a few typed characters, with no line end.
        {"BreakKey", {}, "12", {firstPromptLine, typingColumn + 2, true}, "\x1c", 0,
         withLine(entryScreen({}), firstPromptLine, typing + "12")},
        {"RunTimeError", {}, "1E39\r", {}, "", 6,
         withLine(withLine(entryScreen({"1E39"}), firstPromptLine + 1, ""), firstPromptLine + 2, errorText(6, 117))},
        {"PrinterError", {{"PAYBACK_PRINTER", "no-such-folder/report.prn"}}, "1000\r0\r300\r100\r0\r\rS\r", {}, "", 24,
         withLine(scrolledUp(withQuestion(tableOnScreen, printOffer, "S"), 2), windowLines, errorText(24, 793))},
    };
}

void typeTheEnd(TerminalSession& session, const EndCase& endCase) {
    session.sendKeys(endCase.keys);
    if (!endCase.lastKeys.empty()) {
        ASSERT_TRUE(session.waitForCursor(endCase.before.line, endCase.before.col));
        session.sendKeys(endCase.lastKeys);
    }
}

class ProgramEndTest : public testing::TestWithParam<EndCase> {};

// In a window of 25 lines the picture moves up by one line for the fresh
// line, and once more for the shell's line end after its words.
TEST_P(ProgramEndTest, TheShellWritesOnAFreshLineBelowThePicture) {
    const EndCase& endCase = GetParam();
    TerminalSession session;
    session.start(underAShell(screenLines, endCase.environment));
    ASSERT_TRUE(session.waitForCursor(firstPromptLine, typingColumn));
    typeTheEnd(session, endCase);
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();

    Screen expected = afterTheEnd(afterTheEnd(endCase.picture));
    expected[windowLines - 1] = "after=" + std::to_string(endCase.status);
    EXPECT_TRUE(screenIs(session, expected)) << session.screenDump();
    EXPECT_EQ(session.cursor(), cursorAfterTheEnd);
    EXPECT_TRUE(sameModes(session.modesAtStart(), session.modesNow()));
}

// In a taller window the fresh line is the one under the picture: nothing
// of the picture moves.
TEST_P(ProgramEndTest, InATallerWindowThePictureStaysWhereItIs) {
    const EndCase& endCase = GetParam();
    constexpr int rows = 30;
    TerminalSession session;
    session.start(underAShell(rows, endCase.environment));
    ASSERT_TRUE(session.waitForCursor(firstPromptLine, typingColumn));
    typeTheEnd(session, endCase);
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();

    Screen expected = endCase.picture;
    expected.resize(rows);
    expected[screenLines] = "after=" + std::to_string(endCase.status);
    for (int line = 1; line <= rows; ++line) {
        EXPECT_EQ(session.lineText(line, Trim::trailingBlanks), trimmedRight(expected[static_cast<std::size_t>(line - 1)]))
            << "line " << line << "\n" << session.screenDump();
    }
    EXPECT_EQ(session.cursor(), (CursorState{screenLines + 2, 1, true}));
}

INSTANTIATE_TEST_SUITE_P(Ends, ProgramEndTest, testing::ValuesIn(endCases()),
                         [](const testing::TestParamInfo<EndCase>& caseInfo) { return std::string(caseInfo.param.name); });

// The break key is a key: a shell around the program goes on after it and
// learns the program's status, 0 as at the normal end.
TEST(BreakKey, UnderAWrapperScriptEndsTheProgramAlone) {
    TerminalSession session;
    session.start(underAShell(screenLines));
    ASSERT_TRUE(session.waitForCursor(firstPromptLine, typingColumn));
    session.sendKeys("\x1c");
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    EXPECT_FALSE(session.endedBySignal());
    EXPECT_EQ(session.lineText(windowLines, Trim::trailingBlanks), "after=0") << session.screenDump();
}

// The keys typed before the break key are dropped with it: answers typed
// ahead of the break print nothing.
TEST(BreakKey, DropsTheKeysTypedBeforeIt) {
    TerminalSession session;
    session.start({.environment = {{"PAYBACK_PRINTER", "report.prn"}}});
    ASSERT_TRUE(enterValues(session, {"1000", "0", "100", "300", "0"}));
    ASSERT_TRUE(session.waitForCursor(questionLine, confirmationTypingColumn));
    session.sendKeys("\rS\rN\r\x1c");
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    EXPECT_TRUE(terminalGivenBack(session));
    EXPECT_EQ(session.workDirEntries(), std::vector<std::string>{});
    EXPECT_EQ(session.screenText().find("Error"), std::string::npos);
}

// The keys of a batch run, piped in by a shell: every byte as an octal
// escape of printf.
std::string printfBytes(const std::string& bytes) {
    std::string escaped;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        escaped += '\\';
        escaped += static_cast<char>('0' + (value >> 6));
        escaped += static_cast<char>('0' + ((value >> 3) & 7));
        escaped += static_cast<char>('0' + (value & 7));
    }
    return escaped;
}

struct BatchRun {
    int status = -1;
    std::string report;  // what was printed, "(none)" for no file
};

BatchRun runInBatch(const std::string& keys) {
    TerminalSession session;
    session.start({.binary = "/bin/sh",
                   .arguments = {"-c", "printf '" + printfBytes(keys) + "' | \"$PAYBACK\" >screen.txt 2>/dev/null; echo after=$?"},
                   .environment = {{"PAYBACK", PAYBACK_BINARY}, {"PAYBACK_PRINTER", "report.prn"}}});
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    BatchRun run;
    const std::string said = session.lineText(1, Trim::trailingBlanks);
    if (said.starts_with("after=")) {
        run.status = std::stoi(said.substr(6));
    }
    run.report = readFileBytes(session.workPath("report.prn")).value_or("(none)");
    return run;
}

int reportsIn(const std::string& printed) {
    int count = 0;
    for (std::size_t at = printed.find("          \xC9"); at != std::string::npos; at = printed.find("          \xC9", at + 1)) {
        ++count;
    }
    return count;
}

const std::string oneSession = "1000\r0\r300\r100\r0\r\rS\r";

// In batch input nothing is typed ahead of the program: the break byte acts
// where it stands, once every key before it has been taken as typed.
TEST(BreakKey, InBatchInputActsWhereItStands) {
    struct Case {
        const char* what;
        std::string keys;
        int reports;
    };
    const std::vector<Case> cases = {
        {"after the last answer", oneSession + "N\r\x1c", 1},
        {"in the second session's answers", oneSession + "S\r" + "2000\r0\r\x1c" "300\r100\r0\r\rS\rN\r", 1},
        {"after three printed sessions", oneSession + "S\r" + oneSession + "S\r" + oneSession + "S\r\x1c", 3},
        {"before anything", "\x1c" + oneSession + "N\r", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BatchRun run = runInBatch(c.keys);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(reportsIn(run.report), c.reports);
    }
}

// A key file with CR LF line ends reads as one with CR: the same answers,
// the same report, to the byte.
TEST(BatchInput, CrLfLineEndsAreOneEnterEach) {
    const BatchRun withCr = runInBatch(oneSession + "N\r");
    ASSERT_EQ(reportsIn(withCr.report), 1);
    std::string crLf;
    for (const char byte : oneSession + "N\r") {
        crLf += byte == '\r' ? std::string("\r\n") : std::string(1, byte);
    }
    const BatchRun withCrLf = runInBatch(crLf);
    EXPECT_EQ(withCrLf.status, 0);
    EXPECT_EQ(withCrLf.report, withCr.report);
}

}  // namespace
}  // namespace e2e
