// How a printed report ends when its target does not simply take it: a
// command cut by the break, a FIFO whose reader leaves, a target that is the
// program's own standard output or error, a command that wants the terminal,
// a command the program had to end, notes that a terminal shows, and a
// setting that names no command at all.

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dialogue_screens.h"
#include "shell_command.h"

namespace e2e {
namespace {

constexpr int installationCostLine = firstPromptLine;
const std::string firstPromptStart = prompts[0];
const std::string printOfferLine = questionLineText(printOffer);

const std::string binary = PAYBACK_BINARY;
// The worked session in batch use: its report fits any pipe at once.
const std::string workedKeys = "1000\\r0\\r300\\r100\\r0\\r\\rS\\rN\\r";

// A batch run of the worked session in `place`'s work directory, with the
// shell's `before` first and the program's standard error in errors.txt.
CommandResult batchRun(const TerminalSession& place, const std::string& printer, const std::string& before = "",
                       const std::string& redirections = "2> errors.txt", const std::string& timeout = "5") {
    return runShell("cd '" + place.workDir().string() + "' && " + before + "printf '" + workedKeys +
                    "' | PAYBACK_PRINTER='" + printer + "' PAYBACK_PRINTER_TIMEOUT=" + timeout + " '" + binary +
                    "' " + redirections);
}

// The worked session's report, as a plain file gets it.
const std::string& workedReport() {
    static const std::string report = [] {
        TerminalSession place;
        batchRun(place, "report.prn");
        return readFileBytes(place.workPath("report.prn")).value_or("");
    }();
    return report;
}

testing::AssertionResult askForTheReport(TerminalSession& session, const std::string& values) {
    if (auto shown = lineStartsWith(session, installationCostLine, firstPromptStart, "the first prompt"); !shown) {
        return shown;
    }
    session.sendKeys(values + "\r");
    if (auto shown = lineStartsWith(session, 25, printOfferLine, "the print offer"); !shown) return shown;
    session.sendKeys("S\r");
    return testing::AssertionSuccess();
}

// Whether `done` holds within a few seconds, the program ended or not.
template <typename Condition>
bool eventually(Condition done) {
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= giveUp) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

bool processGone(pid_t pid) {
    return eventually([pid] { return kill(pid, 0) != 0; });
}

// --- The break while a command takes the report ---------------------------

// The command is still asleep when the break comes: it has been given the
// whole report, which it prints once it wakes, on its own.
TEST(CommandCutByTheBreak, KeepsWhatItWasGivenAndFinishesOnItsOwn) {
    const std::string& report = workedReport();
    ASSERT_FALSE(report.empty());
    TerminalSession session;
    session.start({.environment = {{"PAYBACK_PRINTER", "|echo $$ > cmd.pid; sleep 1; cat > out.prn"}},
                   .errorOutputApart = true});
    ASSERT_TRUE(askForTheReport(session, "1000\r0\r300\r100\r0\r"));
    const std::optional<pid_t> command = commandPid(session, "cmd.pid");
    ASSERT_TRUE(command.has_value());
    session.sendKeys("\x1c");

    EXPECT_TRUE(endedAsByTheBreak(session, 5s));
    EXPECT_TRUE(eventually([&] { return readFileBytes(session.workPath("out.prn")) == report; }))
        << "the command did not print the whole report after the program's end";
    EXPECT_EQ(session.errorOutput(),
              "payback: el informe quedó cortado por la interrupción: la orden de impresión |echo $$ > cmd.pid; "
              "sleep 1; cat > out.prn recibió " + std::to_string(report.size()) + " bytes\n"
              "payback: la orden de impresión |echo $$ > cmd.pid; sleep 1; cat > out.prn (proceso " +
                  std::to_string(*command) + ") sigue en marcha, para terminar por su cuenta con lo recibido\n");
}

// --- Targets that end badly, in batch use ----------------------------------

struct EndCase {
    const char* name;
    std::string printer;
    std::string before;  // shell commands run first
    std::string timeout;
    int status;
    std::string errors;  // the whole standard error, "%U" for the bytes of the report after its first 500
};

void PrintTo(const EndCase& endCase, std::ostream* out) { *out << endCase.name; }

class TargetEndTest : public testing::TestWithParam<EndCase> {};

TEST_P(TargetEndTest, IsReportedWithItsReason) {
    TerminalSession place;
    const CommandResult run = batchRun(place, GetParam().printer, GetParam().before, "2> errors.txt",
                                       GetParam().timeout);
    EXPECT_EQ(run.status, GetParam().status);
    std::string errors = GetParam().errors;
    if (const std::size_t at = errors.find("%U"); at != std::string::npos) {
        ASSERT_GT(workedReport().size(), 500u);
        errors.replace(at, 2, std::to_string(workedReport().size() - 500));
    }
    EXPECT_EQ(readFileBytes(place.workPath("errors.txt")), errors);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, TargetEndTest,
    testing::Values(
        // The reader has the FIFO open before the program starts, and once
        // the whole report is in it takes its first 500 bytes.
        EndCase{"FifoReaderThatLeavesEarly", "fifo",
                "mkfifo fifo && exec 3<>fifo && ((sleep 1; head -c 500 > got) <&3 &) && exec 3<&- && ", "5", 57,
                "payback: el lector de la impresora fifo se fue sin tomar %U bytes del informe\n"},
        // The program ends a command that takes nothing, and one that has
        // closed its input but goes on: it says it did, and why.
        EndCase{"CommandThatTakesNothing", "|sleep 60", "", "0.3", 24,
                "payback: la orden de impresión |sleep 60 no tomó ningún byte durante 0.3 s y payback la terminó "
                "con la señal 15 (Terminated)\n"},
        EndCase{"CommandThatStopsReading", "|exec 0<&-; sleep 60", "", "5", 57,
                "payback: la orden de impresión |exec 0<&-; sleep 60 dejó de leer antes del final del informe y "
                "payback la terminó con la señal 15 (Terminated)\n"}),
    [](const testing::TestParamInfo<EndCase>& caseInfo) { return std::string(caseInfo.param.name); });

// A printer that is the file standard output or standard error already
// writes to gets the report first, and the stream's own text after it.
struct SharedStreamCase {
    const char* name;
    const char* device;
    const char* redirections;
    const char* file;
    std::string after;  // what the stream writes after the report
};

void PrintTo(const SharedStreamCase& streamCase, std::ostream* out) { *out << streamCase.name; }

class SharedStreamTest : public testing::TestWithParam<SharedStreamCase> {};

TEST_P(SharedStreamTest, GetsTheReportBeforeTheStreamsOwnText) {
    const std::string& report = workedReport();
    ASSERT_FALSE(report.empty());
    TerminalSession place;
    // The last screen as standard output writes it when the report goes elsewhere.
    const CommandResult alone = batchRun(place, "elsewhere.prn", "", "2>/dev/null");
    ASSERT_EQ(alone.status, 0);
    const CommandResult run = batchRun(place, GetParam().device, "", GetParam().redirections);
    EXPECT_EQ(run.status, 0);
    const std::string after = GetParam().after.empty() ? alone.output : GetParam().after;
    EXPECT_EQ(readFileBytes(place.workPath(GetParam().file)), report + after);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, SharedStreamTest,
    testing::Values(SharedStreamCase{"StandardOutput", "/dev/stdout", "> out.txt 2>/dev/null", "out.txt", ""},
                    SharedStreamCase{"StandardError", "/dev/stderr", "2> err.txt >/dev/null", "err.txt",
                                     "payback: 1 informe agregado a /dev/stderr\n"}),
    [](const testing::TestParamInfo<SharedStreamCase>& caseInfo) { return std::string(caseInfo.param.name); });

// A setting that names no command is refused at start, as a bad time-out is.
TEST(EmptyPrinterCommand, IsRefusedAtStartNamingTheSetting) {
    for (const char* value : {"|", "|   ", "|\t "}) {
        SCOPED_TRACE(std::string("\"") + value + "\"");
        TerminalSession session;
        session.start({.environment = {{"PAYBACK_PRINTER", value}}});
        EXPECT_EQ(session.waitExit(), 1) << session.describeEnd();
        std::string shown(value);
        for (char& c : shown) c = c == '\t' ? '?' : c;
        EXPECT_EQ(session.output(), "payback: PAYBACK_PRINTER=\"" + shown +
                                        "\" no vale: tras \"|\" debe venir la orden de impresión\r\n");
        EXPECT_TRUE(sameModes(session.modesAtStart(), session.modesNow()));
    }
}

// --- A command that wants the terminal -------------------------------------

// Its group is not the terminal's: reading from it, or setting its modes,
// stops it. The program notices at once, long before the 30 s time-out.
struct TerminalWishCase {
    const char* name;
    std::string printer;
};

void PrintTo(const TerminalWishCase& wish, std::ostream* out) { *out << wish.name; }

class CommandWantingTheTerminalTest : public testing::TestWithParam<TerminalWishCase> {};

TEST_P(CommandWantingTheTerminalTest, IsEndedAtOnceAsAnInputOutputError) {
    TerminalSession session;
    session.start({.environment = {{"PAYBACK_PRINTER", "|echo $$ > cmd.pid; " + GetParam().printer},
                                   {"PAYBACK_PRINTER_TIMEOUT", std::nullopt}},
                   .errorOutputApart = true});
    ASSERT_TRUE(askForTheReport(session, "1000\r0\r300\r100\r0\r"));
    const std::optional<pid_t> command = commandPid(session, "cmd.pid");
    ASSERT_TRUE(command.has_value());

    EXPECT_EQ(session.waitExit(5s), 57) << session.describeEnd() << "\n" << session.screenDump();
    EXPECT_NE(session.screenText().find("Error 57  at pgm-ctr: 1270"), std::string::npos) << session.screenDump();
    EXPECT_TRUE(sameModes(session.modesAtStart(), session.modesNow()));
    EXPECT_TRUE(processGone(*command)) << "the stopped command was left behind";
    EXPECT_EQ(session.errorOutput(), "payback: la orden de impresión |echo $$ > cmd.pid; " + GetParam().printer +
                                         " quiso usar la terminal, que no puede usar mientras payback la ocupa, y "
                                         "payback la terminó con la señal 9 (Killed)\n");
}

INSTANTIATE_TEST_SUITE_P(
    Wishes, CommandWantingTheTerminalTest,
    testing::Values(TerminalWishCase{"ReadsFromItFirst", "read x </dev/tty; cat >/dev/null"},
                    TerminalWishCase{"SetsItsModesAfterTheReport", "cat >/dev/null; exec stty -echo </dev/tty"}),
    [](const testing::TestParamInfo<TerminalWishCase>& caseInfo) { return std::string(caseInfo.param.name); });

// --- Notes on the terminal ---------------------------------------------------

// What the notes quote shows its control bytes as letters: the shell gets
// back a terminal in its own state, and a line stays one line.
struct VisibleNoteCase {
    const char* name;
    std::string printer;
    std::string line;  // the note's line as the terminal shows it
};

void PrintTo(const VisibleNoteCase& noteCase, std::ostream* out) { *out << noteCase.name; }

class VisibleNoteTest : public testing::TestWithParam<VisibleNoteCase> {};

TEST_P(VisibleNoteTest, ShowsControlBytesAsLetters) {
    TerminalSession session;
    session.start({.rows = 40, .environment = {{"PAYBACK_PRINTER", GetParam().printer}}});
    ASSERT_TRUE(lineStartsWith(session, installationCostLine, firstPromptStart, "the first prompt"));
    session.sendKeys("1000\r0\r300\r100\r0\r\rS\r");
    ASSERT_TRUE(lineStartsWith(session, 25, trimmedRight(questionLineText(continueOffer)), "the continue offer"));
    session.sendKeys("N\r");
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    std::string shown;
    for (int line = 26; line <= 40; ++line) shown += session.lineText(line, Trim::trailingBlanks) + "\n";
    EXPECT_NE(shown.find(GetParam().line + "\n"), std::string::npos) << session.screenDump();
    EXPECT_TRUE(session.cursor().visible);
    EXPECT_TRUE(sameModes(session.modesAtStart(), session.modesNow()));
    // Text written after the end comes out in plain letters, not line drawing.
    EXPECT_EQ(session.screenText().find("\u2518"), std::string::npos) << session.screenDump();
}

INSTANTIATE_TEST_SUITE_P(
    Notes, VisibleNoteTest,
    testing::Values(
        VisibleNoteCase{"EscapesOfTheCommand", "|cat >/dev/null; printf '\\033(0\\033[?25l\\033[8mjqx\\r.\\n' >&2",
                        "^[(0^[[?25l^[[8mjqx^M."},
        VisibleNoteCase{"TargetNameWithALineEnd", "report\n.prn", "payback: 1 informe agregado a report^J.prn"}),
    [](const testing::TestParamInfo<VisibleNoteCase>& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace e2e
