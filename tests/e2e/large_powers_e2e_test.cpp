// Typed numbers with large powers of ten, as a user sees them: values that
// sit near the halfway point between two singles are stored as the single
// that the correctly rounded power gives, on the screen and on the printer.

#include <string>
#include <vector>

#include "dialogue_screens.h"

namespace e2e {
namespace {

SessionOptions withPrinterFile(const TerminalSession& session) {
    return {.environment = {{"PAYBACK_PRINTER", session.workPath("printed.prn").string()}},
            .errorOutputApart = true};
}

struct LargePowerCase {
    const char* typed;     // as the installation cost
    const char* shown;     // its default text, echoed on the printed report
    const char* costCell;  // the grown cost of year 0 on the screen, when it shows the value
};

TEST(LargePowers, TypedValuesNearAHalfwayPointShowTheSingleOfTheRoundedPower) {
    // A power one unit off in its last bit would store the neighbouring
    // singles, 1.285422351759093E+038 and 3.321886761114001E-004.
    const LargePowerCase cases[] = {
        {"128542230105306904E21", "1.285422250347045E+038", "      %1.285422250347045E+038     "},
        {"332188690663315356E-21", "3.321887052152306E-004", nullptr},
    };
    for (const LargePowerCase& c : cases) {
        SCOPED_TRACE(c.typed);
        TerminalSession session;
        session.start(withPrinterFile(session));
        // The entry wraps past column 80, so the other prompts stand a line
        // lower than usual: their values are typed ahead.
        ASSERT_TRUE(typeAtPrompt(session, 0, c.typed));
        session.sendKeys("0\r300\r100\r0\r");
        ASSERT_TRUE(answerQuestion(session, confirmationQuestion, ""));
        if (c.costCell != nullptr) {
            // Row 0 of the table, on line 5: the cost in the grown-cost cell.
            ASSERT_TRUE(session.waitFor(
                [&] { return session.lineText(5, Trim::trailingBlanks).find(c.costCell) != std::string::npos; },
                "the cost in the row of year 0"))
                << session.screenDump();
        }
        ASSERT_TRUE(answerQuestion(session, printOffer, "S"));
        ASSERT_TRUE(answerQuestion(session, continueOffer, "N"));
        EXPECT_EQ(session.waitExit(), 0) << session.describeEnd();
        // The printed report echoes the cost with its default text.
        const auto printedBytes = readFileBytes(session.workPath("printed.prn"));
        ASSERT_TRUE(printedBytes.has_value()) << "nothing printed";
        std::string field(" ");
        field.append(c.shown).append(" \r\n");
        EXPECT_NE(printedBytes->find(field), std::string::npos) << visible(*printedBytes);
    }
}

}  // namespace
}  // namespace e2e
