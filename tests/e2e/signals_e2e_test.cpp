// Signals sent to the program. SIGINT, SIGQUIT, SIGTERM and SIGHUP act as
// the break wherever they come: at a question, while the table is written,
// while the report is printed; the program ends as at its normal end, with
// no word, and the printer keeps what it was sent. The break key, typed at
// those moments, acts the same. A fatal signal kills the
// program, but the terminal gets its modes back first.

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "dialogue_screens.h"

namespace e2e {
namespace {

constexpr int installationCostLine = firstPromptLine;
const std::string firstPromptStart = prompts[0];
const std::string confirmationStart = trimmedRight(questionLineText(confirmationQuestion));
const std::string printOfferLine = questionLineText(printOffer);
const std::string continueOfferStart = trimmedRight(questionLineText(continueOffer));

// Prints each line it reads a hundredth of a second after the last, so that
// a report takes long enough to be signalled in its middle; at the end of its
// input it keeps the unfinished last line too.
const std::string slowPrinter =
    R"(|{ while IFS= read -r l; do printf '%s\n' "$l"; sleep 0.01; done; printf '%s' "$l"; } > out.prn)";

testing::AssertionResult atFirstPrompt(TerminalSession& session) {
    return lineStartsWith(session, installationCostLine, firstPromptStart, "the first prompt");
}

struct BreakSignal {
    const char* name;
    int number;             // sent, when not 0
    std::string_view keys;  // typed otherwise
};

void PrintTo(const BreakSignal& breakSignal, std::ostream* out) { *out << breakSignal.name; }

class BreakSignalTest : public testing::TestWithParam<BreakSignal> {
protected:
    static void sendBreak(TerminalSession& to) {
        if (GetParam().number != 0) {
            to.sendSignal(GetParam().number);
        } else {
            to.sendKeys(GetParam().keys);
        }
    }

    TerminalSession session;
};

TEST_P(BreakSignalTest, AtAQuestion) {
    session.start({.environment = {{"PAYBACK_PRINTER", "report.prn"}}});
    ASSERT_TRUE(atFirstPrompt(session));
    session.sendKeys(hundredAndOneRows + "\r");
    ASSERT_TRUE(lineStartsWith(session, 25, printOfferLine, "the print offer"));
    // An answer typed and not yet taken.
    session.sendKeys("S");
    ASSERT_TRUE(session.waitForLine(25, printOfferLine + "S"));
    sendBreak(session);

    EXPECT_TRUE(endedAsByTheBreak(session));
    // No line end after the answer: the question and the answer stay, moved
    // up by the fresh line under the picture.
    EXPECT_EQ(session.lineText(24, Trim::trailingBlanks), printOfferLine + "S");
    EXPECT_EQ(session.lineText(25, Trim::trailingBlanks), "");
    EXPECT_EQ(session.workDirEntries(), std::vector<std::string>{});
}

// The table on the screen: every line 57 columns, ended by its frame; a row
// is a 16-column year cell, a 17-column cost cell and the saving cell.
constexpr int wholeLineColumns = 57;
// Trailing blanks trimmed, the year ends in column 12 and the cost in column 29.
constexpr int afterTheYearCell = 12;
constexpr int afterTheCostCell = 29;

// The columns a line of single-width UTF-8 glyphs takes.
int columnsOf(std::string_view utf8) {
    return static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// How a break sent after the confirmation's Enter fell, seen after the end,
// when the picture's line 25 stands on line 24.
enum class Landing { beforeTheEnter, inTheTable, afterTheTable };

Landing landingOf(const TerminalSession& session) {
    const std::string question = session.lineText(24);
    if (question.starts_with(confirmationStart)) return Landing::beforeTheEnter;
    if (question.starts_with(printOfferLine)) return Landing::afterTheTable;
    return Landing::inTheTable;
}

// The table is written between two waits for a key, in a fraction of a
// millisecond. The signal goes a little later after the Enter each time it
// comes before the Enter is taken, a little sooner each time it comes after
// the table, until it comes while the table is written. On a loaded machine
// the time from the Enter to the table varies by far more than the table
// takes, so it may take many tries; the first that lands ends the loop.
TEST_P(BreakSignalTest, WhileTheTableIsWritten) {
    constexpr int tries = 2000;
    double delayMicroseconds = 20;
    bool landedInTheTable = false;
    for (int attempt = 0; attempt < tries && !landedInTheTable; ++attempt) {
        TerminalSession tableSession;
        tableSession.start({.environment = {{"PAYBACK_PRINTER", "report.prn"}}});
        ASSERT_TRUE(atFirstPrompt(tableSession));
        tableSession.sendKeys(hundredAndOneRows);
        ASSERT_TRUE(lineStartsWith(tableSession, 25, confirmationStart, "the confirmation"));
        tableSession.sendKeys("\r");
        const auto sendAt = std::chrono::steady_clock::now() +
                            std::chrono::nanoseconds(static_cast<long long>(delayMicroseconds * 1000));
        while (std::chrono::steady_clock::now() < sendAt) {
        }
        sendBreak(tableSession);

        ASSERT_TRUE(endedAsByTheBreak(tableSession)) << "attempt " << attempt;
        ASSERT_EQ(tableSession.workDirEntries(), std::vector<std::string>{});
        switch (landingOf(tableSession)) {
        case Landing::beforeTheEnter:
            delayMicroseconds = delayMicroseconds * 1.3 + 2;
            break;
        case Landing::afterTheTable:
            delayMicroseconds *= 0.7;
            break;
        case Landing::inTheTable: {
            landedInTheTable = true;
            // No foot, and the table stops before a field: after a whole
            // line and its line end, or after the year or the cost cell of a
            // row. (Before the first head line the screen is still blank.)
            // The picture's window, lines 1 to 24, stands on lines 1 to 23
            // after the end.
            EXPECT_EQ(tableSession.screenText().find("\u2514"), std::string::npos) << "the foot was written";
            int lastLine = 23;
            while (lastLine > 0 && tableSession.lineText(lastLine, Trim::trailingBlanks).empty()) --lastLine;
            const int columns =
                lastLine == 0 ? wholeLineColumns : columnsOf(tableSession.lineText(lastLine, Trim::trailingBlanks));
            EXPECT_TRUE(columns == wholeLineColumns || columns == afterTheYearCell || columns == afterTheCostCell)
                << "line " << lastLine << " stops at column " << columns << "\n" << tableSession.screenDump();
            break;
        }
        }
    }
    EXPECT_TRUE(landedInTheTable) << "in " << tries << " tries no signal came while the table was written";
}

TEST_P(BreakSignalTest, WhileTheReportIsPrinted) {
    const std::string& report = longTableReport();
    ASSERT_FALSE(report.empty());
    session.start({.environment = {{"PAYBACK_PRINTER", slowPrinter}}});
    ASSERT_TRUE(atFirstPrompt(session));
    session.sendKeys(hundredAndOneRows + "\r");
    ASSERT_TRUE(lineStartsWith(session, 25, printOfferLine, "the print offer"));
    session.sendKeys("S\r");
    // Once the printer has printed its first line the report is still being
    // sent: the rest is thousands of bytes, taken slowly.
    ASSERT_TRUE(session.waitFor([&] { return !readFileBytes(session.workPath("out.prn")).value_or("").empty(); },
                                "the first printed line"));
    sendBreak(session);

    EXPECT_TRUE(endedAsByTheBreak(session));
    const std::string printed = readFileBytes(session.workPath("out.prn")).value_or("");
    EXPECT_LT(printed.size(), report.size()) << "the break did not stop the report";
    EXPECT_EQ(printed, report.substr(0, printed.size())) << "the printer did not get the report's first bytes";
    // The break is taken before a text or a field, or at once while the
    // program waits for the slow printer to take a byte: the report stops
    // there, and the printer keeps what it had been sent.
}

INSTANTIATE_TEST_SUITE_P(Signals, BreakSignalTest,
                         testing::Values(BreakSignal{"SIGINT", SIGINT, ""}, BreakSignal{"SIGQUIT", SIGQUIT, ""},
                                         BreakSignal{"SIGTERM", SIGTERM, ""}, BreakSignal{"SIGHUP", SIGHUP, ""},
                                         BreakSignal{"BreakKey", 0, "\x1c"}),
                         [](const testing::TestParamInfo<BreakSignal>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

// A terminal that stops taking output (a frozen window, a stalled
// connection) with the program's screen updates piling up in it: a break
// signal still ends the program at once, the rest of its output given up,
// and the terminal gets its modes back without waiting for the output.
class StalledTerminalTest : public testing::TestWithParam<BreakSignal> {};

TEST_P(StalledTerminalTest, ABreakSignalEndsTheProgramAndGivesTheModesBack) {
    TerminalSession session;
    session.start();
    ASSERT_TRUE(atFirstPrompt(session));
    // Nothing is read from here on. Each new size is a whole picture drawn
    // anew; far more of them than the terminal holds unread.
    for (int i = 0; i < 300 && session.running(); ++i) {
        session.resize(i % 2 == 0 ? 30 : 25, i % 2 == 0 ? 100 : 80);
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(session.running()) << session.describeEnd();
    session.sendSignal(GetParam().number);
    EXPECT_EQ(session.waitExitUnread(5s), 0) << session.describeEnd();
    EXPECT_TRUE(sameModes(session.modesAtStart(), session.modesNow()));
}

INSTANTIATE_TEST_SUITE_P(Signals, StalledTerminalTest,
                         testing::Values(BreakSignal{"SIGINT", SIGINT, ""}, BreakSignal{"SIGTERM", SIGTERM, ""},
                                         BreakSignal{"SIGHUP", SIGHUP, ""}),
                         [](const testing::TestParamInfo<BreakSignal>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

// Keys and signals that keep coming while the program ends after its last
// question, at a different moment of the end in every session. Once the
// program has given the terminal its modes back, Ctrl+Z is the terminal's
// suspend key again (SIGTSTP) and Ctrl+\ its quit key (SIGQUIT); a break
// signal may come from outside at any time. None of them may change how the
// program ends. (The terminal here has no job control, so a stop itself never
// happens; what counts is what the program's own handling of the signals does
// in its last steps.)
struct LateArrival {
    const char* name;
    std::string_view keys;  // typed over and over when not empty
    bool breakSignals;      // else SIGINT, SIGQUIT, SIGTERM and SIGHUP in turn
};

void PrintTo(const LateArrival& late, std::ostream* out) { *out << late.name; }

class LateArrivalTest : public testing::TestWithParam<LateArrival> {};

TEST_P(LateArrivalTest, LeavesTheEndAsItIs) {
    static constexpr int turn[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
    constexpr int sessions = 40;
    for (int i = 0; i < sessions; ++i) {
        SCOPED_TRACE("session " + std::to_string(i));
        TerminalSession session;
        session.start({.environment = {{"PAYBACK_PRINTER", "report.prn"}}});
        ASSERT_TRUE(atFirstPrompt(session));
        session.sendKeys("1000\r0\r300\r100\r0\r\rN\r");
        ASSERT_TRUE(lineStartsWith(session, 25, continueOfferStart, "the continue offer"));
        session.sendKeys("N\r");
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        try {
            for (int sent = 0; session.running() && std::chrono::steady_clock::now() < giveUp; ++sent) {
                if (GetParam().breakSignals) {
                    session.sendSignal(turn[sent % 4]);
                } else {
                    session.sendKeys(GetParam().keys);
                }
                std::this_thread::sleep_for(20us);
            }
        } catch (const std::exception&) {
            // it ended while the key or the signal was being sent
        }
        ASSERT_EQ(session.waitExit(), 0) << session.describeEnd();
        EXPECT_TRUE(sameModes(session.modesAtStart(), session.modesNow()));
    }
}

INSTANTIATE_TEST_SUITE_P(WhileTheProgramEnds, LateArrivalTest,
                         testing::Values(LateArrival{"SuspendKey", "\x1A", false},
                                         LateArrival{"QuitKey", "\x1C", false},
                                         LateArrival{"BreakSignals", "", true}),
                         [](const testing::TestParamInfo<LateArrival>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

// A signal that ends the process: the process dies of it, and the terminal
// has its modes back and a visible cursor.
struct FatalSignal {
    const char* name;
    int number;
    bool handledBySanitizer;  // AddressSanitizer reports it from its own handler
};

void PrintTo(const FatalSignal& fatal, std::ostream* out) { *out << fatal.name; }

class FatalSignalTest : public testing::TestWithParam<FatalSignal> {};

TEST_P(FatalSignalTest, GivesTheTerminalBackAndDies) {
#ifdef PAYBACK_UNDER_ASAN
    if (GetParam().handledBySanitizer) {
        GTEST_SKIP() << "under AddressSanitizer the sanitizer reports " << GetParam().name << " itself";
    }
#endif
#ifdef PAYBACK_UNDER_EMULATOR
    if (GetParam().number == SIGRTMAX) {
        GTEST_SKIP() << "qemu's user-mode emulator cannot pass on the last real-time signal (kill gives EINVAL)";
    }
#endif
    TerminalSession session;
    session.start();
    ASSERT_TRUE(atFirstPrompt(session));
    session.sendKeys("12");
    ASSERT_TRUE(session.waitFor(
        [&] { return session.lineText(installationCostLine, Trim::trailingBlanks).ends_with("? 12"); },
        "the typed digits"));
    session.sendSignal(GetParam().number);

    EXPECT_EQ(session.waitExit(), 128 + GetParam().number) << session.describeEnd();
    EXPECT_EQ(session.endSignal(), GetParam().number);
    EXPECT_TRUE(sameModes(session.modesAtStart(), session.modesNow()));
    EXPECT_TRUE(session.cursor().visible);
}

// Every signal whose default action ends the process, but the break
// signals: the program's own faults, and those sent from outside.
INSTANTIATE_TEST_SUITE_P(Signals, FatalSignalTest,
                         testing::Values(FatalSignal{"SIGSEGV", SIGSEGV, true}, FatalSignal{"SIGABRT", SIGABRT, false},
                                         FatalSignal{"SIGBUS", SIGBUS, true}, FatalSignal{"SIGFPE", SIGFPE, true},
                                         FatalSignal{"SIGILL", SIGILL, false}, FatalSignal{"SIGTRAP", SIGTRAP, false},
                                         FatalSignal{"SIGSYS", SIGSYS, false}, FatalSignal{"SIGALRM", SIGALRM, false},
                                         FatalSignal{"SIGUSR1", SIGUSR1, false}, FatalSignal{"SIGUSR2", SIGUSR2, false},
                                         FatalSignal{"SIGXCPU", SIGXCPU, false},
                                         FatalSignal{"SIGVTALRM", SIGVTALRM, false},
                                         FatalSignal{"SIGPROF", SIGPROF, false}, FatalSignal{"SIGIO", SIGIO, false},
                                         FatalSignal{"SIGPWR", SIGPWR, false},
                                         FatalSignal{"SIGSTKFLT", SIGSTKFLT, false},
                                         FatalSignal{"SIGRTMIN", SIGRTMIN, false},
                                         FatalSignal{"SIGRTMIN_5", SIGRTMIN + 5, false},
                                         FatalSignal{"SIGRTMAX", SIGRTMAX, false}),
                         [](const testing::TestParamInfo<FatalSignal>& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace e2e
