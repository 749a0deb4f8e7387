#include "dialogue/program.h"

#include "console/console.h"
#include "console/printer.h"
#include "console/run_time_error.h"
#include "console/statement_faults.h"
#include "dialogue/payback_inputs.h"
#include "dialogue/results_table.h"
#include "dialogue/screen_texts.h"

namespace {

namespace position {
constexpr ProgramPosition installationCost = 117;
constexpr ProgramPosition capitalRate = 134;
constexpr ProgramPosition capitalRateFraction = 151;
constexpr ProgramPosition fuelCostWithout = 168;
constexpr ProgramPosition fuelCostWith = 185;
constexpr ProgramPosition fuelGrowthRate = 202;
constexpr ProgramPosition fuelGrowthFraction = 219;
constexpr ProgramPosition printReportCall = 701;
constexpr ProgramPosition printReportReturn = 1272;

struct LineWrite {
    ProgramPosition text;
    ProgramPosition lineEnd;
};
constexpr LineWrite reportHeader[] = {{793, 795}, {802, 804}, {811, 813}, {820, 822}, {829, 831}};
constexpr ProgramPosition headerGap[] = {833, 835};
struct ValueLine {
    ProgramPosition label;
    ProgramPosition value;
    ProgramPosition lineEnd;
};
constexpr ValueLine installationCostLine{842, 849, 851};
constexpr ValueLine capitalRateLine{860, 881, 883};
constexpr ValueLine fuelCostWithoutLine{892, 899, 901};
constexpr ValueLine fuelCostWithLine{910, 917, 919};
constexpr ValueLine fuelGrowthLine{928, 949, 951};
constexpr ProgramPosition tableGap = 955;
}  // namespace position

constexpr Working hundred = 100;

// An answer acts only when it is exactly the one letter: "S " or "Si" do not.
bool answered(TextView answer, char upper, char lower) {
    return answer == TextView(&upper, 1) || answer == TextView(&lower, 1);
}

class Dialogue {
public:
    Dialogue(Console& console, Printer& printer, StatementFaults& faults)
        : console_(console), printer_(printer), faults_(faults) {}

    void run() {
        console_.setColors(15, 1, 1);
        console_.clearScreen();
        do {
            enterData();
            showResults();
            offerPrint();
            console_.clearScreen();
            console_.moveCursor(25, 10);
            answer_ = console_.readText(screen_texts::continueOfferQuestion);
        } while (answered(answer_, 'S', 's'));
    }

private:
    void enterData() {
        do {
            console_.clearScreen();
            for (TextView line : screen_texts::titleBox) {
                console_.writeText(line);
                console_.endLine();
            }
            console_.endLine();
            console_.endLine();

            enterValue(inputs_.installationCost, screen_texts::installationCostPrompt,
                       position::installationCost);
            enterValue(inputs_.capitalRate, screen_texts::capitalRatePrompt, position::capitalRate);
            toFraction(inputs_.capitalRate, position::capitalRateFraction);
            enterValue(inputs_.fuelCostWithoutMeasures, screen_texts::fuelCostWithoutPrompt,
                       position::fuelCostWithout);
            enterValue(inputs_.fuelCostWithMeasures, screen_texts::fuelCostWithPrompt,
                       position::fuelCostWith);
            enterValue(inputs_.fuelGrowthRate, screen_texts::fuelGrowthPrompt, position::fuelGrowthRate);
            toFraction(inputs_.fuelGrowthRate, position::fuelGrowthFraction);

            console_.endLine();
            console_.moveCursor(25, 10);
            confirmation_ = console_.readText(screen_texts::confirmationQuestion);
        } while (answered(confirmation_, 'N', 'n'));
    }

    void showResults() {
        console_.clearScreen();
        emitResultsTable(console_, faults_, inputs_, screenTablePositions);
    }

    void offerPrint() {
        console_.moveCursor(25, 10);
        answer_ = console_.readText(screen_texts::printOfferQuestion);
        if (answered(answer_, 'S', 's')) {
            callPrintReport();
        }
    }

    // The report is a subroutine of its own; its call and return carry the
    // checks for a nested call and a return without a call.
    void callPrintReport() {
        constexpr int deepestCall = 1;
        if (reportCallDepth_ >= deepestCall) {
            console_.raiseRuntimeError(RunTimeError::outOfMemory, position::printReportCall);
        }
        ++reportCallDepth_;
        printReport();
        if (reportCallDepth_ == 0) {
            console_.raiseRuntimeError(RunTimeError::returnWithoutCall, position::printReportReturn);
        }
        --reportCallDepth_;
    }

    void printReport() {
        for (std::size_t i = 0; i < screen_texts::reportHeaderBox.size(); ++i) {
            printer_.writeText(screen_texts::reportHeaderBox[i], position::reportHeader[i].text);
            printer_.endLine(position::reportHeader[i].lineEnd);
        }
        for (ProgramPosition gap : position::headerGap) {
            printer_.endLine(gap);
        }

        printAmount(screen_texts::installationCostPrompt, inputs_.installationCost,
                    position::installationCostLine);
        printPercentage(screen_texts::capitalRatePrompt, inputs_.capitalRate, position::capitalRateLine);
        printAmount(screen_texts::fuelCostWithoutPrompt, inputs_.fuelCostWithoutMeasures,
                    position::fuelCostWithoutLine);
        printAmount(screen_texts::fuelCostWithPrompt, inputs_.fuelCostWithMeasures,
                    position::fuelCostWithLine);
        printPercentage(screen_texts::fuelGrowthPrompt, inputs_.fuelGrowthRate, position::fuelGrowthLine);
        printer_.endLine(position::tableGap);

        emitResultsTable(printer_, faults_, inputs_, printerTablePositions);
        printer_.endReport(printerTablePositions.footLineEnd);
    }

    void printAmount(TextView label, Single amount, const position::ValueLine& at) {
        printer_.writeText(label, at.label);
        printer_.writeNumber(amount, at.value);
        printer_.endLine(at.lineEnd);
    }

    // The rate goes out as 100 times the stored fraction, formed at the working
    // precision and not stored.
    void printPercentage(TextView label, Single rate, const position::ValueLine& at) {
        printer_.writeText(label, at.label);
        printer_.writeField(screen_texts::percentagePicture, hundred * Working{rate}, at.value);
        printer_.endLine(at.lineEnd);
    }

    void enterValue(Single& field, TextView prompt, ProgramPosition at) {
        faults_.storeSingle(field, console_.readNumber(prompt));
        faults_.checkStatement(at);
    }

    void toFraction(Single& rate, ProgramPosition at) {
        faults_.storeSingle(rate, Working{rate} / hundred);
        faults_.checkStatement(at);
    }

    Console& console_;
    Printer& printer_;
    StatementFaults& faults_;
    PaybackInputs inputs_;
    Text confirmation_;
    Text answer_;
    int reportCallDepth_ = 0;
};

}  // namespace

void runProgram(Console& console, Printer& printer, StatementFaults& faults) {
    Dialogue(console, printer, faults).run();
}
