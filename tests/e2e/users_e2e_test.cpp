// What users expect around the program: --help and --version, batch use
// without a terminal, and a terminal whose locale is not UTF-8.

#include "road_texts.h"
#include "shell_command.h"
#include "temporary_directory.h"
#include "terminal_session.h"


#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace e2e {
namespace {

// Runs a shell command line in the directory.
CommandResult runShell(const std::filesystem::path& directory, const std::string& commandLine) {
    return ::runShell("cd '" + directory.string() + "' && " + commandLine);
}

const std::string binary = PAYBACK_BINARY;

TEST(Usage, HelpNamesTheKeysThePrinterSettingsAndTheExitStatuses) {
    TemporaryDirectory dir{"payback-users"};
    const CommandResult help = runShell(dir.path, "LANG=C.UTF-8 '" + binary + "' --help");
    EXPECT_EQ(help.status, 0);
    for (const char* expected :
         {"Uso: payback", "Enter", "Retroceso", "Flecha izquierda", "Esc", "Ctrl+\\", "PAYBACK_PRINTER",
          "payback.prn", "|ORDEN", "PAYBACK_PRINTER_TIMEOUT", "Estado de salida", "amortización"}) {
        EXPECT_NE(help.output.find(expected), std::string::npos) << expected;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path)) << "--help must not start the program";

    // Outside UTF-8 the accents become plain letters, nothing garbled.
    const CommandResult plain = runShell(dir.path, "LANG=C LC_ALL=C '" + binary + "' --help");
    EXPECT_NE(plain.output.find("amortizacion"), std::string::npos);
    for (unsigned char c : plain.output) {
        ASSERT_LT(c, 0x80) << "a byte outside ASCII in the C locale";
    }
}

TEST(Usage, VersionNamesTheProgramAndOtherArgumentsAreRefused) {
    TemporaryDirectory dir{"payback-users"};
    const CommandResult version = runShell(dir.path, "'" + binary + "' --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output.rfind("payback ", 0), 0U) << version.output;
    EXPECT_EQ(version.output.back(), '\n');

    const CommandResult refused = runShell(dir.path, "printf '' | '" + binary + "' -x extra > screen.txt");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(readFileBytes(dir.path / "screen.txt"), "");
}

TEST(Batch, ComputesAndPrintsWithNoTerminalAtAll) {
    TemporaryDirectory dir{"payback-users"};
    const CommandResult run = runShell(
        dir.path, "printf '1000\\r0\\r300\\r100\\r0\\r\\rS\\rN\\r' | PAYBACK_PRINTER=report.prn '" + binary +
                      "' > screen.txt 2> errors.txt");
    EXPECT_EQ(run.status, 0);

    // The last screen: lines 1 to 24 blank after the scroll, then the
    // continue offer answered on line 25. Trailing empty lines are left out.
    std::string expectedScreen;
    for (int line = 1; line <= 24; ++line) {
        expectedScreen += "\n";
    }
    expectedScreen += std::string(9, ' ') + continueOffer + "? N\n";
    EXPECT_EQ(readFileBytes(dir.path / "screen.txt"), expectedScreen);
    // Standard error names where the report went, and nothing else.
    EXPECT_EQ(readFileBytes(dir.path / "errors.txt"), "payback: 1 informe agregado a report.prn\n");

    const auto printed = readFileBytes(dir.path / "report.prn");
    ASSERT_TRUE(printed.has_value());
    EXPECT_EQ(visible(*printed), visible(expectedReport()));
}

TEST(Batch, RunTimeErrorReportEndsUpInTheScreenTextWithItsStatus) {
    TemporaryDirectory dir{"payback-users"};
    const CommandResult run =
        runShell(dir.path, "printf '1E39\\r' | '" + binary + "' > screen.txt");
    EXPECT_EQ(run.status, 6);
    const auto screen = readFileBytes(dir.path / "screen.txt");
    ASSERT_TRUE(screen.has_value());
    EXPECT_NE(screen->find(prompts[0] + "? 1E39\n\nError 6  at pgm-ctr: 117\n"), std::string::npos) << *screen;
    EXPECT_FALSE(std::filesystem::exists(dir.path / "payback.prn"));
}

TEST(Batch, EscapeFollowedByACharacterIsEscThenThatCharacter) {
    TemporaryDirectory dir{"payback-users"};
    // abc, Esc, 5: the line is 5. An ESC [ D sequence is the Left arrow.
    const CommandResult run = runShell(
        dir.path, "printf 'abc\\0335\\r12\\033[D3\\r300\\r100\\r0\\r\\rS\\r' | PAYBACK_PRINTER=report.prn '" +
                      binary + "' > screen.txt");
    EXPECT_EQ(run.status, 0);
    const auto printed = readFileBytes(dir.path / "report.prn");
    ASSERT_TRUE(printed.has_value());
    EXPECT_NE(printed->find(prompts[0] + " 5 \r\n"), std::string::npos);
    EXPECT_NE(printed->find(prompts[1] + " 13\r\n"), std::string::npos);
}

TEST(Locale, OutsideUtf8TheFramesAreLineDrawingAndTheLettersPlain) {
    TerminalSession session;
    SessionOptions options;
    options.environment["LANG"] = "C";
    options.environment["LC_ALL"] = "C";
    session.start(options);
    ASSERT_TRUE(session.waitForCursor(9, 62));

    // The double frame is drawn with the terminal's single line-drawing set.
    EXPECT_EQ(session.cellChar(1, 1), U'┌');
    EXPECT_EQ(session.cellChar(1, 2), U'─');
    EXPECT_EQ(session.cellChar(1, 79), U'┐');
    EXPECT_EQ(session.cellChar(2, 1), U'│');
    EXPECT_EQ(session.cellChar(6, 1), U'└');
    EXPECT_EQ(session.cellChar(6, 79), U'┘');
    EXPECT_EQ(trimmedRight(session.lineText(3)),
              "│                       Calculo del tiempo de amortizacion                    │");
    EXPECT_EQ(session.cellColors(3, 30), pcColors(15, 1));

    session.sendKeys("\x1c");
    EXPECT_EQ(session.waitExit(), 0);
    EXPECT_TRUE(sameModes(session.modesAtStart(), session.modesNow()));
}

// With the keys from elsewhere, no one could make the window grow: a window
// too small is refused. (With the keys from the terminal too, the program
// waits for it to grow.)
TEST(SmallTerminal, WithoutItsKeyboardRefusesToStartAndLeavesTheTerminalAlone) {
    TerminalSession session;
    SessionOptions options;
    options.binary = "/bin/sh";
    options.arguments = {"-c", "exec \"$PAYBACK\" </dev/null"};
    options.environment["PAYBACK"] = binary;
    options.rows = 24;
    options.cols = 70;
    session.start(options);
    EXPECT_EQ(session.waitExit(), 1);
    // One line naming the size needed and the size found, and nothing drawn.
    EXPECT_EQ(session.output(), "payback: la terminal debe tener al menos 80x25; tiene 70x24\r\n");
    EXPECT_TRUE(sameModes(session.modesAtStart(), session.modesNow()));
}

// Short of memory at start, the program either cannot be loaded at all, or
// says so at the top left corner in bright white on blue and ends with
// status 7, or runs; it never crashes. The limits step through the whole
// range from "cannot load" to "runs".
TEST(StartUpMemory, ShortageIsReportedAndNeverACrash) {
#ifdef PAYBACK_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer needs far more address space than these limits";
#elif defined(PAYBACK_UNDER_EMULATOR)
    GTEST_SKIP() << "the emulator needs far more address space than these limits";
#else
    int reported = 0;
    int ran = 0;
    for (rlim_t kib = 4096; kib <= 16384; kib += 256) {
        SCOPED_TRACE(::testing::Message() << "address space limit " << kib << " KiB");
        TerminalSession session;
        SessionOptions options;
        options.addressSpaceLimit = kib * 1024;
        try {
            session.start(options);
        } catch (const std::runtime_error&) {
            continue;  // not even the exec got through
        }
        const bool prompted = session.waitFor(
            [&] {
                return !session.running() || (session.cursor().line == 9 && session.cursor().col == 62);
            },
            "the first prompt or the end");
        if (prompted && session.running()) {
            session.sendKeys("\x1c");
            EXPECT_EQ(session.waitExit(), 0);
            ++ran;
            continue;
        }
        const int status = session.waitExit();
        ASSERT_FALSE(session.endedBySignal()) << session.describeEnd();
        if (status == 127) {
            continue;  // the loader could not map the libraries
        }
        ASSERT_EQ(status, 7) << session.screenDump();
        EXPECT_EQ(session.lineText(1, Trim::trailingBlanks), "Program too big to fit in memory");
        EXPECT_EQ(session.cellColors(1, 1).fg, pcToAnsi(15));
        EXPECT_EQ(session.cellColors(1, 1).bg, pcToAnsi(1));
        EXPECT_TRUE(sameModes(session.modesAtStart(), session.modesNow()));
        ++reported;
    }
    EXPECT_GT(reported, 0) << "no limit gave the start-up failure";
    EXPECT_GT(ran, 0) << "no limit let the program run";
#endif
}

}  // namespace
}  // namespace e2e
