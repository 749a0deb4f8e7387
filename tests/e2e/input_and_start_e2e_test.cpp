// What reaches the program besides typed keys, and how it starts: the
// replies and reports a terminal sends, keys encoded by the terminal's
// keyboard protocols, a signal mask left by the caller, the command line,
// a system with no locale set and a terminal type the system does not know.

#include <csignal>
#include <string>
#include <vector>

#include "dialogue_screens.h"

namespace e2e {
namespace {

// The first prompt with this text typed after it, and the cursor after the
// text.
testing::AssertionResult showsTypedAtTheFirstPrompt(TerminalSession& session, const std::string& typed) {
    Screen screen = entryScreen({});
    screen.back() += typed;
    return waitForScreen(session, screen, {firstPromptLine, typingColumn + static_cast<int>(typed.size()), true},
                         "the first prompt with " + typed + " typed");
}

struct BytesCase {
    const char* name;
    std::string bytes;  // sent at the first prompt
    std::string typed;  // what the prompt then shows
};

void PrintTo(const BytesCase& c, std::ostream* out) { *out << c.name; }

class ArrivingBytesTest : public testing::TestWithParam<BytesCase> {};

// A reply or report in the middle of typing types nothing; an encoded key
// acts as its plain bytes would.
TEST_P(ArrivingBytesTest, TypeWhatTheKeysWouldAndNothingElse) {
    TerminalSession session;
    session.start({.errorOutputApart = true});
    ASSERT_TRUE(session.waitForCursor(firstPromptLine, typingColumn));
    session.sendKeys(GetParam().bytes);
    EXPECT_TRUE(showsTypedAtTheFirstPrompt(session, GetParam().typed));
    session.sendKeys("\x1c");
    EXPECT_TRUE(endedAsByTheBreak(session));
}

INSTANTIATE_TEST_SUITE_P(
    TerminalReplies, ArrivingBytesTest,
    testing::Values(BytesCase{"ColourReplyEndedBySt", "12\x1b]11;rgb:0000/0000/0000\x1b\\3", "123"},
                    BytesCase{"ColourReplyEndedByBel", "12\x1b]10;rgb:ffff/ffff/ffff\x07" "3", "123"},
                    BytesCase{"DcsReply", "12\x1bP1$r0;1m\x1b\\3", "123"},
                    BytesCase{"ApcReply", "12\x1b_Gi=31;OK\x1b\\3", "123"},
                    BytesCase{"X10MouseReport", "12\x1b[M !!3", "123"},
                    BytesCase{"SgrMouseReport", "12\x1b[<0;40;12M\x1b[<0;40;12m3", "123"},
                    BytesCase{"CursorPositionReport", "12\x1b[9;64R3", "123"},
                    BytesCase{"DeviceAttributes", "12\x1b[?62;22c\x1b[>41;354;0c3", "123"},
                    BytesCase{"FocusEvents", "12\x1b[O\x1b[I3", "123"}),
    [](const testing::TestParamInfo<BytesCase>& caseInfo) { return std::string(caseInfo.param.name); });

INSTANTIATE_TEST_SUITE_P(
    EncodedKeys, ArrivingBytesTest,
    testing::Values(BytesCase{"KittyCharacters", "\x1b[49u\x1b[50u\x1b[51u", "123"},
                    BytesCase{"KittyBackspace", "124\x1b[127u" "3", "123"},
                    BytesCase{"KittyEsc", "99\x1b[27u" "123", "123"},
                    BytesCase{"KittyLeftArrow", "124\x1b[1;1:1D" "3", "123"},
                    BytesCase{"KittyKeyReleasesTypeNothing", "1\x1b[49;1:3u" "23", "123"},
                    BytesCase{"ModifyOtherKeysCharacters", "\x1b[27;2;83~" "12", "S12"},
                    BytesCase{"ModifyOtherKeysCtrlH", "124\x1b[27;5;104~" "3", "123"}),
    [](const testing::TestParamInfo<BytesCase>& caseInfo) { return std::string(caseInfo.param.name); });

// The break key and Enter in the encodings of the kitty keyboard protocol
// and of xterm's modifyOtherKeys.
TEST(EncodedKeys, EnterAndTheBreakKeyAct) {
    for (const auto& [enter, breakKey] : {std::pair{"\x1b[13u", "\x1b[92;5u"}, std::pair{"\x1b[27;1;13~", "\x1b[27;5;92~"}}) {
        SCOPED_TRACE(breakKey + 1);
        TerminalSession session;
        session.start({.errorOutputApart = true});
        ASSERT_TRUE(session.waitForCursor(firstPromptLine, typingColumn));
        session.sendKeys(std::string("1000") + enter);
        ASSERT_TRUE(session.waitForCursor(firstPromptLine + 1, typingColumn));
        session.sendKeys(breakKey);
        EXPECT_TRUE(endedAsByTheBreak(session));
    }
}

// The program started with signals blocked by its caller, through perl's
// sigprocmask before exec.
SessionOptions withBlockedSignals() {
    return {.binary = "/usr/bin/perl",
            .arguments = {"-MPOSIX", "-MConfig", "-e",
                          "my %n; @n{split ' ', $Config{sig_name}} = split ' ', $Config{sig_num}; "
                          "sigprocmask(SIG_BLOCK, POSIX::SigSet->new(@n{qw(INT TERM HUP QUIT WINCH)})) or die; "
                          "exec @ARGV or die",
                          PAYBACK_BINARY},
            .errorOutputApart = true};
}

TEST(CallersSignalMask, BreakSignalsBlockedByTheCallerStillEndTheProgram) {
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        TerminalSession session;
        session.start(withBlockedSignals());
        ASSERT_TRUE(session.waitForCursor(firstPromptLine, typingColumn));
        session.sendSignal(signalNumber);
        EXPECT_TRUE(endedAsByTheBreak(session));
    }
}

TEST(CallersSignalMask, AResizeBlockedByTheCallerIsStillFollowed) {
    TerminalSession session;
    session.start(withBlockedSignals());
    ASSERT_TRUE(session.waitForCursor(firstPromptLine, typingColumn));
    session.resize(24, 80);
    EXPECT_TRUE(session.waitFor([&] { return session.screenText().find("80x24") != std::string::npos; },
                                "the notice of a window too small"));
    session.sendKeys("\x1c");
    EXPECT_TRUE(endedAsByTheBreak(session));
}

struct ArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string output;  // how standard output begins
    std::string errors;  // standard error, whole
};

void PrintTo(const ArgumentsCase& c, std::ostream* out) { *out << c.name; }

class CommandLineTest : public testing::TestWithParam<ArgumentsCase> {};

// Only -h, --help, -V and --version are taken; anything else is refused in
// one line that names it and points to --help, with status 2, before the
// screen is touched.
TEST_P(CommandLineTest, TakesItsOptionsAndRefusesTheRest) {
    const ArgumentsCase& c = GetParam();
    TerminalSession session;
    SessionOptions options{.arguments = c.arguments, .errorOutputApart = true};
    session.start(options);
    EXPECT_EQ(session.waitExit(), c.status) << session.describeEnd();
    EXPECT_TRUE(session.output().starts_with(c.output)) << session.output();
    EXPECT_EQ(session.errorOutput(), c.errors);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    testing::Values(
        ArgumentsCase{"ShortHelp", {"-h"}, 0, "Uso: payback", ""},
        ArgumentsCase{"ShortVersion", {"-V"}, 0, "payback ", ""},
        ArgumentsCase{"UnknownLongOption", {"--foo"}, 2, "",
                      "payback: opción no válida: --foo (payback --help dice cómo se usa)\n"},
        ArgumentsCase{"UnknownShortOption", {"-x"}, 2, "",
                      "payback: opción no válida: -x (payback --help dice cómo se usa)\n"},
        ArgumentsCase{"AnArgument", {"extra"}, 2, "",
                      "payback: argumento no válido: extra (payback --help dice cómo se usa)\n"},
        ArgumentsCase{"UnknownBeforeHelp", {"--foo", "--help"}, 2, "",
                      "payback: opción no válida: --foo (payback --help dice cómo se usa)\n"},
        ArgumentsCase{"HelpBeforeUnknown", {"--help", "extra"}, 0, "Uso: payback", ""}),
    [](const testing::TestParamInfo<ArgumentsCase>& caseInfo) { return std::string(caseInfo.param.name); });

struct LocaleCase {
    const char* name;
    std::map<std::string, std::optional<std::string>> environment;
    std::string title;  // the second line of the title box, as drawn
};

void PrintTo(const LocaleCase& c, std::ostream* out) { *out << c.name; }

class LocaleTest : public testing::TestWithParam<LocaleCase> {};

// No locale set at all, or only LANG=C, is the C locale by default, not by
// choice: the program takes C.UTF-8 and draws accents. A C locale chosen
// by LC_ALL stays, with plain letters.
TEST_P(LocaleTest, ALocaleLeftUnsetIsTakenAsUtf8) {
    std::map<std::string, std::optional<std::string>> environment = {
        {"LANG", std::nullopt}, {"LC_ALL", std::nullopt}, {"LC_CTYPE", std::nullopt}};
    for (const auto& [name, value] : GetParam().environment) {
        environment[name] = value;
    }
    TerminalSession session;
    session.start({.environment = environment, .errorOutputApart = true});
    ASSERT_TRUE(session.waitForCursor(firstPromptLine, typingColumn));
    EXPECT_NE(session.lineText(3).find(GetParam().title), std::string::npos) << session.screenDump();
    session.sendKeys("\x1c");
    EXPECT_TRUE(endedAsByTheBreak(session));
}

INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleTest,
    testing::Values(LocaleCase{"NoneSet", {}, "Cálculo del tiempo de amortización"},
                    LocaleCase{"LangC", {{"LANG", "C"}}, "Cálculo del tiempo de amortización"},
                    LocaleCase{"LcCtypePosix", {{"LC_CTYPE", "POSIX"}}, "Cálculo del tiempo de amortización"},
                    LocaleCase{"LcAllC", {{"LC_ALL", "C"}}, "Calculo del tiempo de amortizacion"},
                    LocaleCase{"LcAllCOverUtf8Lang", {{"LC_ALL", "C"}, {"LANG", "C.UTF-8"}},
                               "Calculo del tiempo de amortizacion"}),
    [](const testing::TestParamInfo<LocaleCase>& caseInfo) { return std::string(caseInfo.param.name); });

// A terminal type the system does not know is refused in one line that
// names the package with more types and a type to try.
TEST(UnknownTerminal, IsRefusedNamingThePackageAndATypeToTry) {
    TerminalSession session;
    session.start({.environment = {{"TERM", "no-such-terminal"}}, .errorOutputApart = true});
    EXPECT_EQ(session.waitExit(), 1) << session.describeEnd();
    EXPECT_EQ(session.errorOutput(),
              "payback: no se puede usar la terminal (TERM=no-such-terminal): el sistema no conoce ese tipo; "
              "instale el paquete ncurses-term o pruebe con TERM=xterm-256color\n");
}

}  // namespace
}  // namespace e2e
