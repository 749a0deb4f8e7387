/*
 * Runs the whole conversation: enter five values, show the table, offer to print it, ask whether
 * to go on. Dialogue keeps the inputs as a member, so that the table on the screen and the printed
 * report are worked out from the same stored singles. Entry repeats until the values are
 * confirmed, and the cycle repeats while the last answer is S. Run-time errors are not caught here
 * and so leave through runProgram.
 */
#include "dialogue/program.h"

#include "console/console.h"
#include "console/printer.h"
#include "console/run_time_error.h"
#include "console/statement_faults.h"
#include "dialogue/entered_values.h"
#include "dialogue/payback_inputs.h"
#include "dialogue/printed_report.h"
#include "dialogue/results_table.h"
#include "dialogue/screen_texts.h"

namespace {

namespace position {
constexpr ProgramPosition printReportCall = 701;
constexpr ProgramPosition printReportReturn = 1272;
}  // namespace position

// An answer acts only when it is exactly the one letter: "S " or "Si" do not.
bool answered(TextView answer, char upper, char lower) {
    // The whole text is compared, so an empty answer matches neither letter.
    return answer == TextView(&upper, 1) || answer == TextView(&lower, 1);
}

class Dialogue {
public:
    Dialogue(Console& console, Printer& printer, StatementFaults& faults, ShownTables* shownTables)
        : console_(console), printer_(printer), faults_(faults), shownTables_(shownTables) {}

    void run() {
        console_.setColors(15, 1, 1);
        console_.clearScreen();
        do {
            enterData();
            showResults();
            offerPrint();
            console_.clearScreen();
            console_.moveCursor(25, 10);
            // This overwrites the answer to the print offer, so only the reply to this question
            // decides whether another cycle starts.
            answer_ = console_.readText(screen_texts::continueOfferQuestion);
        } while (answered(answer_, 'S', 's'));
    }

private:
    // Only N or n asks again, and then for all five values from the first; any other answer, even
    // an empty one, accepts them.
    void enterData() {
        do {
            console_.clearScreen();
            for (TextView line : screen_texts::titleBox) {
                console_.writeText(line);
                console_.endLine();
            }
            console_.endLine();
            console_.endLine();

            enterValue(EnteredValue::installationCost, screen_texts::installationCostPrompt);
            enterValue(EnteredValue::capitalRate, screen_texts::capitalRatePrompt);
            enterValue(EnteredValue::fuelCostWithoutMeasures, screen_texts::fuelCostWithoutPrompt);
            enterValue(EnteredValue::fuelCostWithMeasures, screen_texts::fuelCostWithPrompt);
            enterValue(EnteredValue::fuelGrowthRate, screen_texts::fuelGrowthPrompt);

            console_.endLine();
            console_.moveCursor(25, 10);
            confirmation_ = console_.readText(screen_texts::confirmationQuestion);
        } while (answered(confirmation_, 'N', 'n'));
    }

    void showResults() {
        console_.clearScreen();
        emitResultsTable(console_, faults_, inputs_, screenTablePositions, shownTables_);
    }

    void offerPrint() {
        console_.moveCursor(25, 10);
        answer_ = console_.readText(screen_texts::printOfferQuestion);
        // The default is the reverse of the confirmation: anything but S or s skips the printing.
        if (answered(answer_, 'S', 's')) {
            callPrintReport();
        }
    }

    // The report is a subroutine of its own; its call and return carry the
    // checks for a nested call and a return without a call.
    void callPrintReport() {
        constexpr int deepestCall = 1;
        // The depth goes from 0 to 1 for the length of a report and back to 0, so a call made
        // while a report is running would be refused here.
        if (reportCallDepth_ >= deepestCall) {
            console_.raiseRuntimeError(RunTimeError::outOfMemory, position::printReportCall);
        }
        ++reportCallDepth_;
        // If this throws, the depth stays at 1, but the exception also ends the Dialogue that
        // holds it.
        printReport(printer_, faults_, inputs_);
        if (reportCallDepth_ == 0) {
            console_.raiseRuntimeError(RunTimeError::returnWithoutCall, position::printReportReturn);
        }
        --reportCallDepth_;
    }

    void enterValue(EnteredValue value, TextView prompt) {
        // The number is read before the store begins, so a read that throws leaves the old value
        // in place.
        storeEnteredValue(inputs_, value, console_.readNumber(prompt), faults_);
    }

    // The console, printer and fault checker are borrowed and must outlive the run; shownTables_
    // may be null.
    Console& console_;
    Printer& printer_;
    StatementFaults& faults_;
    ShownTables* shownTables_;
    PaybackInputs inputs_;
    Text confirmation_;
    Text answer_;
    int reportCallDepth_ = 0;
};

}  // namespace

void runProgram(Console& console, Printer& printer, StatementFaults& faults, ShownTables* shownTables) {
    Dialogue(console, printer, faults, shownTables).run();
}
