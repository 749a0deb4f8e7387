// The program as a Unix process at its edges: started with standard
// descriptors closed, with signals its caller ignored, with a bad setting,
// with an output that takes nothing, or short of memory while it runs.

#include "dialogue_pictures.h"
#include "temporary_directory.h"
#include "terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace e2e {
namespace {

const std::string binary = PAYBACK_BINARY;

constexpr int installationCostLine = firstPromptLine;
const std::string firstPrompt = promptLine(0);
const std::string printOfferLine = questionLineText(printOffer);
const std::string continueOfferStart = trimmedRight(questionLineText(continueOffer));

// The road of one calculation: five values, the confirmation, the report
// printed (or not), no further calculation.
const std::string printedRoad = "1000\r0\r300\r100\r0\r\rS\rN\r";
const std::string unprintedRoad = "1000\r0\r300\r100\r0\r\rN\rN\r";
// The grown cost of year 1 overflows: error 6 at 416.
const std::string overflowingRoad = "3E38\r50\r300\r100\r0\r\r";

// The printed report's header box begins with its top left corner.
const std::string reportStart = std::string(10, ' ') + "\xC9\xCD\xCD";

// Where the program's standard output goes in a run without a terminal.
enum class Output {
    captured,    // a pipe the test reads
    closed,      // no descriptor 1 at all
    full,        // /dev/full: every write fails with ENOSPC
    brokenPipe,  // a pipe whose reader is gone: EPIPE
    limitedFile  // a file, with a file size limit of 10 bytes: EFBIG
};

struct ProcessOptions {
    std::vector<std::string> arguments{};
    std::optional<std::string> input = std::string();  // empty optional: descriptor 0 closed
    Output output = Output::captured;
    bool errorClosed = false;  // no descriptor 2
    std::vector<int> ignoredSignals{};
    std::map<std::string, std::string> environment{};
};

struct ProcessResult {
    int status = -1;  // exit status, 128 + the signal, or -1 when it had to be killed
    std::string output;
    std::string error;
};

constexpr rlim_t limitedFileSize = 10;

// Runs the program without a terminal, in the directory, as a caller would
// start it: the descriptors, the ignored signals and the environment as
// asked, everything else at its default.
ProcessResult runProcess(const std::filesystem::path& directory, const ProcessOptions& options) {
    int input[2], output[2], error[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0 || pipe2(error, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2");
    }
    if (options.output == Output::brokenPipe) {
        // The child's copy closes at its exec: from then on nobody reads.
        close(output[0]);
        output[0] = -1;
    }
    std::vector<std::string> argumentStrings = {binary};
    argumentStrings.insert(argumentStrings.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> environmentStrings = {"LANG=C.UTF-8", "PATH=/usr/local/bin:/usr/bin:/bin",
                                                   "HOME=" + directory.string()};
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) environmentStrings.push_back(std::string(name) + "=" + value);
    }
    for (const auto& [name, value] : options.environment) environmentStrings.push_back(name + "=" + value);
    const auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> result;
        for (auto& s : strings) result.push_back(s.data());
        result.push_back(nullptr);
        return result;
    };
    std::vector<char*> argv = pointers(argumentStrings);
    std::vector<char*> envp = pointers(environmentStrings);
    const std::string screenFile = (directory / "screen.txt").string();
    const std::string directoryString = directory.string();

    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        for (int sig = 1; sig < NSIG; ++sig) {
            action.sa_handler = SIG_DFL;
            sigaction(sig, &action, nullptr);
        }
        for (int sig : options.ignoredSignals) {
            action.sa_handler = SIG_IGN;
            sigaction(sig, &action, nullptr);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (options.input) {
            dup2(input[0], STDIN_FILENO);
        } else {
            close(STDIN_FILENO);
        }
        switch (options.output) {
        case Output::captured:
        case Output::brokenPipe:
            dup2(output[1], STDOUT_FILENO);
            break;
        case Output::closed:
            close(STDOUT_FILENO);
            break;
        case Output::full:
            dup2(open("/dev/full", O_WRONLY | O_CLOEXEC), STDOUT_FILENO);
            break;
        case Output::limitedFile: {
            dup2(open(screenFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), STDOUT_FILENO);
            const rlimit limit{limitedFileSize, limitedFileSize};
            setrlimit(RLIMIT_FSIZE, &limit);
            break;
        }
        }
        if (options.errorClosed) {
            close(STDERR_FILENO);
        } else {
            dup2(error[1], STDERR_FILENO);
        }
        if (chdir(directoryString.c_str()) == 0) execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(input[0]);
    close(output[1]);
    close(error[1]);
    if (!options.input) {
        close(input[1]);
        input[1] = -1;
    }
    fcntl(input[1], F_SETFL, O_NONBLOCK);

    ProcessResult result;
    std::size_t inputSent = 0;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (output[0] >= 0 || error[0] >= 0 || input[1] >= 0) {
        if (input[1] >= 0 && inputSent == options.input->size()) {
            close(input[1]);
            input[1] = -1;
            continue;
        }
        pollfd fds[3] = {{output[0], POLLIN, 0}, {error[0], POLLIN, 0}, {input[1], POLLOUT, 0}};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= 0ms) {
            kill(pid, SIGKILL);
            break;
        }
        if (poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                (i == 0 ? result.output : result.error).append(buffer, static_cast<std::size_t>(got));
            } else {
                close(fds[i].fd);
                (i == 0 ? output[0] : error[0]) = -1;
            }
        }
        if (fds[2].revents != 0) {
            const ssize_t sent = write(input[1], options.input->data() + inputSent, options.input->size() - inputSent);
            if (sent > 0) {
                inputSent += static_cast<std::size_t>(sent);
            } else {
                close(input[1]);  // the program no longer reads
                input[1] = -1;
            }
        }
    }
    for (int fd : {input[1], output[0], error[0]}) {
        if (fd >= 0) close(fd);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (std::chrono::steady_clock::now() >= deadline) {
        result.status = -1;
    } else {
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return result;
}

// --- Descriptors 0, 1 and 2 closed at start -------------------------------

TEST(ClosedDescriptors, ClosedInputIsAnEndedInput) {
    TemporaryDirectory dir{"payback-process"};
    const ProcessResult closed = runProcess(dir.path, {.input = std::nullopt});
    EXPECT_EQ(closed.status, 0);
    // The title screen and the first prompt, then the end as by the break.
    EXPECT_NE(closed.output.find("COSTO DE LA INSTALACION"), std::string::npos) << closed.output;
    EXPECT_EQ(closed.error, "");
    const ProcessResult empty = runProcess(dir.path, {.input = ""});
    EXPECT_EQ(closed.output, empty.output);
}

TEST(ClosedDescriptors, ClosedOutputOrErrorStillRunsAndPrints) {
    TemporaryDirectory reference{"payback-process"};
    ASSERT_EQ(runProcess(reference.path, {.input = printedRoad}).status, 0);
    const std::optional<std::string> report = readFileBytes(reference.path / "payback.prn");
    ASSERT_TRUE(report && report->starts_with(reportStart));

    const struct {
        const char* name;
        ProcessOptions options;
    } cases[] = {
        {"output closed", {.input = printedRoad, .output = Output::closed}},
        {"error closed", {.input = printedRoad, .errorClosed = true}},
        {"both closed", {.input = printedRoad, .output = Output::closed, .errorClosed = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory dir{"payback-process"};
        const ProcessResult result = runProcess(dir.path, c.options);
        EXPECT_EQ(result.status, 0) << result.error;
        EXPECT_EQ(readFileBytes(dir.path / "payback.prn"), report);
        // Nothing else appeared in the directory: nothing was written to a
        // descriptor the program took for another.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
    }
}

TEST(ClosedDescriptors, ClosedInputInATerminalEndsAsByTheBreak) {
    TerminalSession session;
    session.start({.binary = "/bin/sh", .arguments = {"-c", "exec \"$0\" <&-", binary}});
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd() << "\n" << session.screenDump();
    // The prompt stays, moved up by the fresh line under the picture.
    EXPECT_EQ(session.lineText(installationCostLine - 1, Trim::trailingBlanks),
              firstPrompt.substr(0, firstPrompt.size() - 1));
    EXPECT_TRUE(sameModes(session.modesAtStart(), session.modesNow()));
    EXPECT_TRUE(session.cursor().visible);
}

// --- A last screen or an answer that cannot be written --------------------

TEST(FailedWrite, OfTheLastScreenIsSaidWithStatusOne) {
    const struct {
        const char* name;
        Output output;
        const char* reason;
    } cases[] = {
        {"full disk", Output::full, "No space left on device"},
        {"reader gone", Output::brokenPipe, "Broken pipe"},
        {"file size limit", Output::limitedFile, "File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory dir{"payback-process"};
        const ProcessResult result = runProcess(dir.path, {.input = unprintedRoad, .output = c.output});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.error, std::string("payback: no se pudo escribir la última pantalla: ") + c.reason + "\n");
    }
}

TEST(FailedWrite, AfterARunTimeErrorKeepsTheErrorsStatus) {
    TemporaryDirectory dir{"payback-process"};
    const ProcessResult result = runProcess(dir.path, {.input = overflowingRoad, .output = Output::full});
    EXPECT_EQ(result.status, 6);
    EXPECT_EQ(result.error, "payback: no se pudo escribir la última pantalla: No space left on device\n");
    // The same run with an output that takes the screen shows the report.
    const ProcessResult shown = runProcess(dir.path, {.input = overflowingRoad});
    EXPECT_EQ(shown.status, 6);
    EXPECT_NE(shown.output.find("Error 6  at pgm-ctr: 416"), std::string::npos) << shown.output;
    EXPECT_EQ(shown.error, "");
}

TEST(FailedWrite, OfHelpOrVersionIsSaidWithStatusOne) {
    for (const char* argument : {"--help", "--version"}) {
        SCOPED_TRACE(argument);
        TemporaryDirectory dir{"payback-process"};
        for (Output output : {Output::full, Output::brokenPipe}) {
            const ProcessResult result = runProcess(dir.path, {.arguments = {argument}, .output = output});
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.error, std::string("payback: no se pudo escribir la respuesta: ") +
                                        (output == Output::full ? "No space left on device" : "Broken pipe") + "\n");
        }
        const ProcessResult written = runProcess(dir.path, {.arguments = {argument}});
        EXPECT_EQ(written.status, 0);
        EXPECT_EQ(written.error, "");
        EXPECT_TRUE(written.output.starts_with(argument == std::string("--help") ? "Uso: payback" : "payback "));
    }
}

// --- Signals the caller ignored -------------------------------------------

struct SentSignal {
    const char* name;
    int number;
};

void PrintTo(const SentSignal& sent, std::ostream* out) { *out << sent.name; }

class IgnoredSignalTest : public testing::TestWithParam<SentSignal> {};

// As under nohup (SIGHUP) or in a background job of a shell without job
// control (SIGINT, SIGQUIT): a break signal, or another that would end the
// program, sent during the run does nothing, and the run goes on to its end
// and prints its report.
TEST_P(IgnoredSignalTest, StaysIgnoredAndTheRunCompletes) {
    const SentSignal breakSignal = GetParam();
    TerminalSession session;
    const std::string ignoreIt = "trap '' " + std::string(breakSignal.name + 3) + "; exec \"$0\"";
    session.start({.binary = "/bin/sh",
                   .arguments = {"-c", ignoreIt, binary},
                   .environment = {{"PAYBACK_PRINTER", "report.prn"}}});
    ASSERT_TRUE(session.waitForLine(installationCostLine, firstPrompt.substr(0, firstPrompt.size() - 1)));
    session.sendSignal(breakSignal.number);
    session.sendKeys("1000\r0\r300\r100\r0\r\r");
    ASSERT_TRUE(session.waitFor([&] { return session.lineText(25).starts_with(printOfferLine); }, "the print offer"));
    session.sendSignal(breakSignal.number);
    session.sendKeys("S\r");
    ASSERT_TRUE(session.waitFor([&] { return session.lineText(25).starts_with(continueOfferStart); },
                                "the continue offer"));
    session.sendKeys("N\r");
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    EXPECT_TRUE(readFileBytes(session.workPath("report.prn")).value_or("").starts_with(reportStart));
    EXPECT_TRUE(sameModes(session.modesAtStart(), session.modesNow()));
}

INSTANTIATE_TEST_SUITE_P(ByTheCaller, IgnoredSignalTest,
                         testing::Values(SentSignal{"SIGHUP", SIGHUP}, SentSignal{"SIGINT", SIGINT},
                                         SentSignal{"SIGQUIT", SIGQUIT}, SentSignal{"SIGTERM", SIGTERM},
                                         SentSignal{"SIGUSR1", SIGUSR1}, SentSignal{"SIGALRM", SIGALRM}),
                         [](const testing::TestParamInfo<SentSignal>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

// A caller that ignored SIGCHLD would have the kernel reap the printer
// command, and its failing status could not be known. The program sets
// SIGCHLD back to its default, so the failure is still error 57.
TEST(IgnoredChildSignal, FailingPrinterCommandIsStillError57) {
    const struct {
        const char* command;
        const char* report;
    } cases[] = {
        {"|false", "Error 57  at pgm-ctr: "},
        {"|cat > /dev/null; exit 3", "Error 57  at pgm-ctr: 1270"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        TemporaryDirectory dir{"payback-process"};
        const ProcessResult result = runProcess(dir.path, {.input = printedRoad,
                                                           .ignoredSignals = {SIGCHLD},
                                                           .environment = {{"PAYBACK_PRINTER", c.command}}});
        EXPECT_EQ(result.status, 57) << result.output;
        EXPECT_NE(result.output.find(c.report), std::string::npos) << result.output;
    }
}

// --- PAYBACK_PRINTER_TIMEOUT -----------------------------------------------

TEST(PrinterTimeoutSetting, BadValueIsRefusedBeforeTheScreenIsTouched) {
    for (const char* value : {"abc", "+5", "0x5", "0", "-1", "1e3", "5s", "0,5", "86401", ""}) {
        SCOPED_TRACE(std::string("\"") + value + "\"");
        if (*value == '\0') continue;  // an empty value is the default, see below
        TerminalSession session;
        session.start({.environment = {{"PAYBACK_PRINTER_TIMEOUT", value}}});
        EXPECT_EQ(session.waitExit(), 1) << session.describeEnd();
        // One line on standard error (the terminal here), and nothing drawn.
        EXPECT_EQ(session.output(), std::string("payback: PAYBACK_PRINTER_TIMEOUT=\"") + value +
                                        "\" no vale: debe ser una cantidad de segundos mayor que 0 y hasta 86400 "
                                        "(24 horas)\r\n");
        EXPECT_TRUE(sameModes(session.modesAtStart(), session.modesNow()));
    }
}

TEST(PrinterTimeoutSetting, GoodValueWithBlanksAroundOrEmptyStarts) {
    for (const char* value : {" 5 ", "\t0.5", "86400", ""}) {
        SCOPED_TRACE(std::string("\"") + value + "\"");
        TerminalSession session;
        session.start({.environment = {{"PAYBACK_PRINTER_TIMEOUT", value}}});
        ASSERT_TRUE(session.waitForLine(installationCostLine, firstPrompt.substr(0, firstPrompt.size() - 1)));
        session.sendSignal(SIGTERM);
        EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    }
}

// --- Memory running out while the program runs ----------------------------

#ifdef FAILING_NEW_LIBRARY
// One allocation fails at a moment the test chooses; the run ends with the
// run-time error report, error 7 at the statement being run, and the
// terminal is given back, never an abort.
class OutOfMemoryTest : public testing::Test {
protected:
    void SetUp() override { startWith({}); }

    void startWith(std::map<std::string, std::optional<std::string>> environment) {
#ifdef PAYBACK_UNDER_ASAN
        GTEST_SKIP() << "AddressSanitizer must come first among the libraries and owns operator new";
#endif
        environment["LD_PRELOAD"] = FAILING_NEW_LIBRARY;
        environment["FAILING_NEW_TRIGGER"] = session.workPath("fail-now").string();
        session.start({.environment = environment});
        ASSERT_TRUE(session.waitForLine(installationCostLine, firstPrompt.substr(0, firstPrompt.size() - 1)));
    }

    void failNextAllocation() { std::ofstream(session.workPath("fail-now")) << "now"; }

    testing::AssertionResult endedWithReport(std::string_view report) {
        const int status = session.waitExit();
        if (status != 7) return testing::AssertionFailure() << session.describeEnd() << "\n" << session.screenDump();
        if (session.screenText().find(report) == std::string::npos) {
            return testing::AssertionFailure() << "no \"" << report << "\"\n" << session.screenDump();
        }
        if (auto modes = sameModes(session.modesAtStart(), session.modesNow()); !modes) return modes;
        if (!session.cursor().visible) return testing::AssertionFailure() << "the cursor is hidden";
        return testing::AssertionSuccess();
    }

    TerminalSession session;
};

// The reads carry no program position of their own: the report says 0, as
// for the other faults of the console. (Which operation reports at which
// position is shown by the console's unit tests.)
TEST_F(OutOfMemoryTest, WhileALineIsTyped) {
    failNextAllocation();
    // Reading keys and a typed line longer than a short text take memory.
    session.sendKeys("12345678901234567890123456789012\r");
    EXPECT_TRUE(endedWithReport("Error 7  at pgm-ctr: 0"));
    // The report follows the prompt's line, as every run-time error report
    // (the whole picture moved up by the fresh line under it at the end).
    EXPECT_EQ(session.lineText(installationCostLine, Trim::trailingBlanks), "Error 7  at pgm-ctr: 0");
}

// Any other exception that ends the run: the end steps run all the same (the
// last screen stays, the terminal gets its modes and its cursor back), then
// one line says what happened, and the status is 1.
class FaultOfTheProgramTest : public OutOfMemoryTest {
protected:
    void SetUp() override { startWith({{"FAILING_NEW_FAULT", "una falla de prueba"}}); }
};

TEST_F(FaultOfTheProgramTest, EndsThroughTheEndSteps) {
    failNextAllocation();
    session.sendKeys("12345678901234567890123456789012\r");
    EXPECT_EQ(session.waitExit(), 1) << session.describeEnd();
    EXPECT_TRUE(sameModes(session.modesAtStart(), session.modesNow()));
    EXPECT_TRUE(session.cursor().visible);
    // The line comes after everything drawn, once the terminal is given back.
    EXPECT_TRUE(session.output().ends_with("payback: falla interna: una falla de prueba\r\n"))
        << session.screenDump();
    // The picture is still there, moved up by the fresh line under it and by
    // the line after it.
    EXPECT_TRUE(session.lineText(installationCostLine - 2).starts_with(firstPrompt.substr(0, 20)))
        << session.screenDump();
}
#endif

}  // namespace
}  // namespace e2e
