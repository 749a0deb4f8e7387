// Printing under real conditions: a slow but steady printer, runs that print
// to one file at once, a file locked by another run, a command that is slow
// to finish, the break while the printer is waited for, the screen during
// that wait, and what the program tells on standard error after its end.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "dialogue_screens.h"
#include "shell_command.h"

namespace e2e {
namespace {

constexpr int installationCostLine = firstPromptLine;
const std::string firstPromptStart = prompts[0];
const std::string printOfferLine = questionLineText(printOffer);
const std::string continueOfferStart = trimmedRight(questionLineText(continueOffer));

const std::string binary = PAYBACK_BINARY;

// Runs the dialogue of the long table up to the print offer and answers S.
testing::AssertionResult askForTheReport(TerminalSession& session) {
    if (auto shown = lineStartsWith(session, installationCostLine, firstPromptStart, "the first prompt"); !shown) {
        return shown;
    }
    session.sendKeys(hundredAndOneRows + "\r");
    if (auto shown = lineStartsWith(session, 25, printOfferLine, "the print offer"); !shown) return shown;
    session.sendKeys("S\r");
    return testing::AssertionSuccess();
}

// A printer that reads `rate` bytes a second, in chunks of a twentieth of a
// second, writing what it reads to its standard output.
void writeSlowReader(const TerminalSession& session) {
    std::ofstream(session.workPath("slow.pl")) << "binmode STDIN; binmode STDOUT;\n"
                                                  "my $rate = $ARGV[0]; my $chunk = int($rate / 20) || 1;\n"
                                                  "while (sysread(STDIN, my $bytes, $chunk)) {\n"
                                                  "  syswrite(STDOUT, $bytes);\n"
                                                  "  select(undef, undef, undef, $chunk / $rate);\n"
                                                  "}\n";
}

// Whether a process of the group still runs: one that has ended but waits
// for its new parent to collect it (a zombie) does not count.
bool groupRuns(pid_t group) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = readFileBytes(entry.path() / "stat").value_or("");
        const std::size_t afterName = stat.rfind(')');
        if (afterName == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        int processGroup = 0;
        if (std::sscanf(stat.c_str() + afterName + 1, " %c %d %d", &state, &parent, &processGroup) == 3 &&
            processGroup == group && state != 'Z') {
            return true;
        }
    }
    return false;
}

// The program waits for the printer once the screen shows the line end after
// the answer S (the table scrolled, the question and its answer kept) with
// the cursor hidden, the program still running.
testing::AssertionResult waitingForThePrinter(TerminalSession& session) {
    return session.waitFor(
        [&] {
            return session.running() && !session.cursor().visible &&
                   session.lineText(25, Trim::trailingBlanks) == printOfferLine + "S" &&
                   session.lineText(24, Trim::trailingBlanks).empty();
        },
        "the picture after the answer, the cursor hidden, while the printer is waited for");
}

TEST(SlowPrinter, ASteadyReaderSlowerThanThePipeAndTheTimeOutGetsTheWholeReport) {
    const std::string& report = longTableReport();
    ASSERT_FALSE(report.empty());
    TerminalSession session;
    writeSlowReader(session);
    // A 4 KiB pipe takes nearly three seconds to empty at this speed, longer
    // than the time-out: only the reader's progress keeps the report going.
    session.start({.environment = {{"PAYBACK_PRINTER", "|perl slow.pl 1500 > out.prn"},
                                   {"PAYBACK_PRINTER_TIMEOUT", "2"}},
                   .errorOutputApart = true});
    ASSERT_TRUE(askForTheReport(session));
    ASSERT_TRUE(lineStartsWith(session, 25, continueOfferStart, "the continue offer", 60s));
    session.sendKeys("N\r");
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd() << "\n" << session.screenDump();
    EXPECT_EQ(readFileBytes(session.workPath("out.prn")), report);
    EXPECT_EQ(session.errorOutput(), "payback: 1 informe enviado a |perl slow.pl 1500 > out.prn\n");
}

TEST(SlowPrinter, AReaderThatStopsIsStillFoundWithinTheTimeOut) {
    TerminalSession session;
    writeSlowReader(session);
    // It takes 2000 bytes, then nothing more.
    session.start({.environment = {{"PAYBACK_PRINTER", "|head -c 2000 | perl slow.pl 600 > out.prn; sleep 60"},
                                   {"PAYBACK_PRINTER_TIMEOUT", "1"}},
                   .errorOutputApart = true});
    ASSERT_TRUE(askForTheReport(session));
    EXPECT_EQ(session.waitExit(20s), 24) << session.describeEnd() << "\n" << session.screenDump();
    // The report's line 24, moved up by the fresh line under the picture.
    EXPECT_NE(session.lineText(23).find("Error 24  at pgm-ctr:"), std::string::npos) << session.screenDump();
    EXPECT_NE(session.errorOutput().find("no tomó ningún byte durante 1 s"), std::string::npos)
        << session.errorOutput();
}

TEST(SlowPrinter, ACommandThatHasReadEverythingMayTakeLongerThanTheTimeOutToFinish) {
    const std::string& report = longTableReport();
    TerminalSession session;
    session.start({.environment = {{"PAYBACK_PRINTER", "|cat > out.prn; sleep 2"}, {"PAYBACK_PRINTER_TIMEOUT", "0.5"}},
                   .errorOutputApart = true});
    ASSERT_TRUE(askForTheReport(session));
    ASSERT_TRUE(lineStartsWith(session, 25, continueOfferStart, "the continue offer"));
    session.sendKeys("N\r");
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd() << "\n" << session.screenDump();
    EXPECT_EQ(readFileBytes(session.workPath("out.prn")), report);
    EXPECT_EQ(session.errorOutput(), "payback: 1 informe enviado a |cat > out.prn; sleep 2\n");
}

// Holds the exclusive lock of a file, as another run printing to it does.
class LockHolder {
public:
    explicit LockHolder(const std::filesystem::path& path)
        : fd_(open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600)) {
        locked_ = fd_ >= 0 && flock(fd_, LOCK_EX) == 0;
    }
    ~LockHolder() { release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool locked() const { return locked_; }
    void write(std::string_view bytes) { EXPECT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
    void release() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
    bool locked_ = false;
};

TEST(LockedFile, IsWaitedForWithThePictureShownThenGetsTheWholeReportAfterTheOther) {
    const std::string& report = longTableReport();
    TerminalSession session;
    LockHolder other(session.workPath("shared.prn"));
    ASSERT_TRUE(other.locked());
    other.write("the other run's report\r\n");
    session.start({.environment = {{"PAYBACK_PRINTER", "shared.prn"}}, .errorOutputApart = true});
    ASSERT_TRUE(askForTheReport(session));
    ASSERT_TRUE(waitingForThePrinter(session)) << session.screenDump();
    other.release();

    ASSERT_TRUE(lineStartsWith(session, 25, continueOfferStart, "the continue offer"));
    session.sendKeys("N\r");
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    EXPECT_EQ(readFileBytes(session.workPath("shared.prn")), "the other run's report\r\n" + report);
}

TEST(LockedFile, HeldForTheTimeOutIsATimeOutAtTheFirstByteAndSaysSo) {
    TerminalSession session;
    LockHolder other(session.workPath("shared.prn"));
    ASSERT_TRUE(other.locked());
    session.start({.environment = {{"PAYBACK_PRINTER", "shared.prn"}, {"PAYBACK_PRINTER_TIMEOUT", "0.5"}},
                   .errorOutputApart = true});
    ASSERT_TRUE(askForTheReport(session));
    EXPECT_EQ(session.waitExit(), 24) << session.describeEnd();
    // The report's line 24, moved up by the fresh line under the picture.
    EXPECT_EQ(session.lineText(23, Trim::trailingBlanks), "Error 24  at pgm-ctr: 793");
    EXPECT_EQ(readFileBytes(session.workPath("shared.prn")), "");
    EXPECT_EQ(session.errorOutput(),
              "payback: la impresora shared.prn siguió bloqueada por otro proceso durante 0.5 s\n");
}

TEST(LockedFile, RunsPrintingToOneFileAtOnceEachLeaveTheirReportsWhole) {
    const std::string& report = longTableReport();
    ASSERT_FALSE(report.empty());
    TerminalSession place;  // for its work directory only
    const std::string dir = place.workDir().string();
    constexpr int runs = 4;
    constexpr int reportsEach = 3;
    // Three calculations of the long table, each printed, in batch use.
    std::string keys;
    for (int i = 0; i < reportsEach; ++i) keys += hundredAndOneRows + "\rS\r" + (i + 1 < reportsEach ? "S\r" : "N\r");
    std::string escaped;
    for (char c : keys) escaped += c == '\r' ? std::string("\\r") : std::string(1, c);
    std::string script = "cd '" + dir + "' && for i in";
    for (int i = 1; i <= runs; ++i) script += " " + std::to_string(i);
    script += "; do (printf '" + escaped + "' | PAYBACK_PRINTER=shared.prn '" + binary +
              "' > screen$i.txt 2> errors$i.txt; echo $? > status$i) & done; wait";
    ASSERT_EQ(runShell(script).status, 0);

    std::string expected;
    for (int i = 0; i < runs * reportsEach; ++i) expected += report;
    const std::string printed = readFileBytes(place.workPath("shared.prn")).value_or("");
    EXPECT_EQ(printed.size(), expected.size());
    // Every report is the same: runs cut into each other show as a difference.
    EXPECT_TRUE(printed == expected) << "the reports in the shared file are not whole";
    for (int i = 1; i <= runs; ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        EXPECT_EQ(readFileBytes(place.workPath("status" + std::to_string(i))), "0\n");
        EXPECT_EQ(readFileBytes(place.workPath("errors" + std::to_string(i) + ".txt")),
                  "payback: 3 informes agregados a shared.prn\n");
    }
}

// The break while the program waits for the printer, each kind of wait, by
// the break key and by a break signal: the program ends at once as by the
// break, long before the time-out (30 s here).
enum class Wait { byteNotTaken, fileLock, commandsEnd };
enum class Break { key, signal };
struct BreakCase {
    const char* name;
    Wait wait;
    Break how;
};

void PrintTo(const BreakCase& breakCase, std::ostream* out) { *out << breakCase.name; }

class BreakWhileWaitingTest : public testing::TestWithParam<BreakCase> {};

TEST_P(BreakWhileWaitingTest, EndsTheProgramAtOnce) {
    const BreakCase& breakCase = GetParam();
    TerminalSession session;
    std::optional<LockHolder> other;
    std::string printer;
    switch (breakCase.wait) {
    case Wait::byteNotTaken:
        printer = "|echo $$ > cmd.pid; sleep 60";
        break;
    case Wait::fileLock:
        other.emplace(session.workPath("shared.prn"));
        ASSERT_TRUE(other->locked());
        printer = "shared.prn";
        break;
    case Wait::commandsEnd:
        printer = "|echo $$ > cmd.pid; cat > out.prn; sleep 60";
        break;
    }
    session.start({.environment = {{"PAYBACK_PRINTER", printer}, {"PAYBACK_PRINTER_TIMEOUT", std::nullopt}},
                   .errorOutputApart = true});
    ASSERT_TRUE(askForTheReport(session));
    std::optional<pid_t> command;
    if (breakCase.wait != Wait::fileLock) {
        command = commandPid(session, "cmd.pid");
        ASSERT_TRUE(command.has_value());
    }
    if (breakCase.wait == Wait::commandsEnd) {
        ASSERT_TRUE(session.waitFor(
            [&] { return readFileBytes(session.workPath("out.prn")).value_or("") == longTableReport(); },
            "the whole report taken by the command"));
    }
    ASSERT_TRUE(waitingForThePrinter(session)) << session.screenDump();
    if (breakCase.how == Break::key) {
        session.sendKeys("\x1c");
    } else {
        session.sendSignal(SIGTERM);
    }

    EXPECT_TRUE(endedAsByTheBreak(session, 5s));
    switch (breakCase.wait) {
    case Wait::byteNotTaken:
        // It may still take what it was given: it is left to finish on it,
        // named with its process number.
        EXPECT_TRUE(groupRuns(*command)) << "the printer command that was cut short was ended";
        EXPECT_NE(session.errorOutput().find("payback: el informe quedó cortado por la interrupción: la orden de "
                                             "impresión |echo $$ > cmd.pid; sleep 60 recibió "),
                  std::string::npos)
            << session.errorOutput();
        EXPECT_NE(session.errorOutput().find("payback: la orden de impresión |echo $$ > cmd.pid; sleep 60 (proceso " +
                                             std::to_string(*command) +
                                             ") sigue en marcha, para terminar por su cuenta con lo recibido\n"),
                  std::string::npos)
            << session.errorOutput();
        kill(-*command, SIGKILL);
        break;
    case Wait::fileLock:
        EXPECT_EQ(readFileBytes(session.workPath("shared.prn")), "");
        break;
    case Wait::commandsEnd:
        // It holds the whole report: it is left to finish on its own.
        EXPECT_TRUE(groupRuns(*command)) << "the printer command holding the whole report was ended";
        EXPECT_NE(session.errorOutput().find("tiene el informe completo y sigue en marcha"), std::string::npos)
            << session.errorOutput();
        kill(-*command, SIGKILL);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Waits, BreakWhileWaitingTest,
    testing::Values(BreakCase{"ByteNotTakenBreakKey", Wait::byteNotTaken, Break::key},
                    BreakCase{"ByteNotTakenSigterm", Wait::byteNotTaken, Break::signal},
                    BreakCase{"FileLockBreakKey", Wait::fileLock, Break::key},
                    BreakCase{"FileLockSigterm", Wait::fileLock, Break::signal},
                    BreakCase{"CommandsEndBreakKey", Wait::commandsEnd, Break::key},
                    BreakCase{"CommandsEndSigterm", Wait::commandsEnd, Break::signal}),
    [](const testing::TestParamInfo<BreakCase>& caseInfo) { return std::string(caseInfo.param.name); });

// What the program tells on standard error after its end, in batch use.
struct NoteCase {
    const char* name;
    std::string printer;
    int status;
    std::string errors;  // the whole standard error
};

void PrintTo(const NoteCase& noteCase, std::ostream* out) { *out << noteCase.name; }

class PrinterNotesTest : public testing::TestWithParam<NoteCase> {};

TEST_P(PrinterNotesTest, NameTheTargetAndTheReason) {
    TerminalSession place;  // for its work directory only
    const CommandResult run = runShell("cd '" + place.workDir().string() +
                                       "' && printf '1000\\r0\\r300\\r100\\r0\\r\\rS\\rN\\r' | PAYBACK_PRINTER='" +
                                       GetParam().printer + "' '" + binary + "' 2> errors.txt");
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_EQ(readFileBytes(place.workPath("errors.txt")), GetParam().errors);
    // Standard output keeps the last screen alone.
    EXPECT_EQ(run.output.find("payback:"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Targets, PrinterNotesTest,
    testing::Values(
        NoteCase{"FileInAMissingDirectory", "missing/report.prn", 24,
                 "payback: no se puede abrir la impresora missing/report.prn: No such file or directory\n"},
        NoteCase{"DeviceFull", "/dev/full", 27,
                 "payback: error al escribir en la impresora /dev/full: No space left on device\n"},
        NoteCase{"CommandThatFailsWithAMessage",
                 "|cat >/dev/null; echo \"lp: Error - No default destination.\" >&2; exit 1", 57,
                 "payback: la orden de impresión |cat >/dev/null; echo \"lp: Error - No default destination.\" >&2; "
                 "exit 1 terminó con el estado 1\n"
                 "payback: la orden de impresión |cat >/dev/null; echo \"lp: Error - No default destination.\" >&2; "
                 "exit 1 escribió:\n"
                 "lp: Error - No default destination.\n"},
        NoteCase{"CommandThatEndsAtOnce", "|exit 2", 57,
                 "payback: la orden de impresión |exit 2 terminó con el estado 2 antes de leer todo el informe\n"},
        NoteCase{"CommandThatSucceedsWithAWarning", "|cat > out.prn; echo aviso: cola casi llena >&2", 0,
                 "payback: 1 informe enviado a |cat > out.prn; echo aviso: cola casi llena >&2\n"
                 "payback: la orden de impresión |cat > out.prn; echo aviso: cola casi llena >&2 escribió:\n"
                 "aviso: cola casi llena\n"}),
    [](const testing::TestParamInfo<NoteCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(PrinterNotes, ALongMessageIsCutAtFourKilobytes) {
    TerminalSession place;
    const CommandResult run = runShell(
        "cd '" + place.workDir().string() +
        "' && printf '1000\\r0\\r300\\r100\\r0\\r\\rS\\rN\\r' | PAYBACK_PRINTER='|cat >/dev/null; head -c 100000 "
        "/dev/zero | tr \"\\\\0\" x >&2' '" + binary + "' 2> errors.txt");
    EXPECT_EQ(run.status, 0);
    const std::string errors = readFileBytes(place.workPath("errors.txt")).value_or("");
    EXPECT_NE(errors.find(std::string(4096, 'x') + "\npayback: (recortado a 4096 bytes)\n"), std::string::npos);
    EXPECT_EQ(errors.find(std::string(4097, 'x')), std::string::npos);
}

// On the terminal itself the notes go below the last picture, which stays as
// it was.
TEST(PrinterNotes, OnTheTerminalStandBelowTheLastPicture) {
    TerminalSession session;
    session.start({.rows = 30, .environment = {{"PAYBACK_PRINTER", "report.prn"}}});
    ASSERT_TRUE(lineStartsWith(session, installationCostLine, firstPromptStart, "the first prompt"));
    session.sendKeys("1000\r0\r300\r100\r0\r\rS\r");
    ASSERT_TRUE(lineStartsWith(session, 25, continueOfferStart, "the continue offer"));
    session.sendKeys("N\r");
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    EXPECT_TRUE(session.lineText(25, Trim::trailingBlanks).starts_with(continueOfferStart)) << session.screenDump();
    EXPECT_TRUE(session.lineText(25, Trim::trailingBlanks).ends_with("? N")) << session.screenDump();
    EXPECT_EQ(session.lineText(26, Trim::trailingBlanks), "payback: 1 informe agregado a report.prn")
        << session.screenDump();
    for (int line = 1; line <= 24; ++line) {
        EXPECT_EQ(session.lineText(line, Trim::trailingBlanks), "") << "line " << line << "\n" << session.screenDump();
    }
}

}  // namespace
}  // namespace e2e
