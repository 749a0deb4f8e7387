/*
 * Writes the report from inputs already stored: the header box, two blank lines, the five values,
 * another blank line, then the table and the close of the report. Each write carries the program
 * position of its own statement, because a write to the printer can fault. The table is not taken
 * over from the screen but worked out again by emitResultsTable with the printer's positions.
 */
#include "dialogue/printed_report.h"

#include "console/printer.h"
#include "dialogue/results_table.h"
#include "dialogue/screen_texts.h"

namespace {

namespace position {
struct LineWrite {
    ProgramPosition text;
    ProgramPosition lineEnd;
};
// Paired by index with screen_texts::reportHeaderBox, whose size drives the loop in printReport: a
// line added there needs a pair added here.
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

void printAmount(Printer& printer, TextView label, Single amount, const position::ValueLine& at) {
    printer.writeText(label, at.label);
    printer.writeNumber(amount, at.value);
    printer.endLine(at.lineEnd);
}

// The rate goes out as 100 times the stored fraction, formed at the working
// precision and not stored.
void printPercentage(Printer& printer, TextView label, Single rate, const position::ValueLine& at) {
    printer.writeText(label, at.label);
    // A stored 0.25 goes out as 25, which undoes the division made when the rate was entered.
    printer.writeField(screen_texts::percentagePicture, hundred * Working{rate}, at.value);
    printer.endLine(at.lineEnd);
}

}  // namespace

void printReport(Printer& printer, StatementFaults& faults, const PaybackInputs& inputs) {
    for (std::size_t i = 0; i < screen_texts::reportHeaderBox.size(); ++i) {
        printer.writeText(screen_texts::reportHeaderBox[i], position::reportHeader[i].text);
        printer.endLine(position::reportHeader[i].lineEnd);
    }
    for (ProgramPosition gap : position::headerGap) {
        printer.endLine(gap);
    }

    printAmount(printer, screen_texts::installationCostPrompt, inputs.installationCost,
                position::installationCostLine);
    printPercentage(printer, screen_texts::capitalRatePrompt, inputs.capitalRate, position::capitalRateLine);
    printAmount(printer, screen_texts::fuelCostWithoutPrompt, inputs.fuelCostWithoutMeasures,
                position::fuelCostWithoutLine);
    printAmount(printer, screen_texts::fuelCostWithPrompt, inputs.fuelCostWithMeasures,
                position::fuelCostWithLine);
    printPercentage(printer, screen_texts::fuelGrowthPrompt, inputs.fuelGrowthRate, position::fuelGrowthLine);
    printer.endLine(position::tableGap);

    // No ShownTables is passed, so the printed table is not announced as one shown on the screen.
    emitResultsTable(printer, faults, inputs, printerTablePositions);
    // The close is given the position of the foot's line end, the last one in the table's
    // positions.
    printer.endReport(printerTablePositions.footLineEnd);
}
