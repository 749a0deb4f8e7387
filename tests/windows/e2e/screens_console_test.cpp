// A console window too small for the screen of payback.exe. (The results
// tables, the printed reports and the run-time error report are checked on
// every system: tests/e2e/shared/.)

#include <string>
#include <vector>

#include "console_screens.h"
#include "results_tables.h"
#include "road_texts.h"

namespace console_e2e {
namespace {

using e2e::confirmationQuestion;
using e2e::continueOffer;
using e2e::dialogueColours;
using e2e::printOffer;
using e2e::questionLine;
using e2e::withQuestion;

const CursorState atOffer{questionLine, e2e::offerTypingColumn, true};

// A console window of 80 columns and 24 lines cannot show the screen: the
// program shows a few words instead and waits; the window made 25 lines
// high, the title screen stands as if nothing had happened.
TEST(ConsoleSmallWindow, ShowsANoticeUntilTheWindowIsLargeEnough) {
    ConsoleSession session;
    SessionOptions options = withPrinterFile(session);
    options.rows = 24;
    session.start(options);
    EXPECT_TRUE(session.waitFor(
        [&] {
            const std::string text = session.screenText();
            return text.find("╔") == std::string::npos && text.find("COSTO") == std::string::npos &&
                   text.find_first_not_of(" \n") != std::string::npos;
        },
        "a notice instead of the title"));
    EXPECT_TRUE(session.running()) << session.describeEnd();
    EXPECT_FALSE(session.cursor().visible);
    // Keys typed meanwhile wait for the first prompt.
    session.type("1000\r");

    session.resize(25, 80);
    ASSERT_TRUE(waitForScreen(session, e2e::entryScreen({"1000"}), {e2e::firstPromptLine + 1, e2e::typingColumn, true},
                              "the title screen with the first value"));
    EXPECT_TRUE(allCellsAre(session, dialogueColours));
    for (int i = 1; i < static_cast<int>(e2e::typedValues.size()); ++i) {
        ASSERT_TRUE(typeAtPrompt(session, i, e2e::typedValues[static_cast<std::size_t>(i)]));
    }
    ASSERT_TRUE(answerQuestion(session, confirmationQuestion, ""));
    ASSERT_TRUE(waitForScreen(session, withQuestion(e2e::tableOnScreen, printOffer), atOffer, "the table"));
    session.press(breakKey);
    EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
}

}  // namespace
}  // namespace console_e2e
