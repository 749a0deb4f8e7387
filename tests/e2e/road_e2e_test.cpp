// The signals that act as the break key at the first prompt: the program
// ends as at its normal end, without a word, and prints nothing. (The road
// itself and the break key are checked on every system: shared/road_test.cpp.)

#include <signal.h>

#include <string>
#include <vector>

#include "dialogue_screens.h"

namespace e2e {
namespace {

struct BreakSignalCase {
    const char* name;
    int signalNumber;
};

void PrintTo(const BreakSignalCase& breakCase, std::ostream* out) { *out << breakCase.name; }

class BreakAtFirstPromptTest : public testing::TestWithParam<BreakSignalCase> {};

TEST_P(BreakAtFirstPromptTest, EndsQuietly) {
    TerminalSession session;
    session.start({.environment = {{"PAYBACK_PRINTER", session.workPath("printer.prn").string()}},
                   .errorOutputApart = true});
    const Screen firstPrompt = entryScreen({});
    ASSERT_TRUE(waitForScreen(session, firstPrompt, {firstPromptLine, typingColumn, true}, "the first prompt"));

    session.sendSignal(GetParam().signalNumber);

    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
    // No report: the screen is the one of the prompt, the cursor visible on
    // a fresh line under it.
    EXPECT_TRUE(endedShowing(session, firstPrompt));
    EXPECT_EQ(session.workDirEntries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(BreakWays, BreakAtFirstPromptTest,
                         testing::Values(BreakSignalCase{"SIGINT", SIGINT}, BreakSignalCase{"SIGQUIT", SIGQUIT},
                                         BreakSignalCase{"SIGTERM", SIGTERM}, BreakSignalCase{"SIGHUP", SIGHUP}),
                         [](const testing::TestParamInfo<BreakSignalCase>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

}  // namespace
}  // namespace e2e
