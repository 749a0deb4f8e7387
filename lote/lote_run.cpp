/*
 * Turns a whole CSV input into output text, error lines and an exit status. The form of the output
 * is settled from the input's first row before anything is written; then each record is read,
 * checked, worked out and written in the chosen kind of output. The rows of a building's schedule
 * reach the output, the chart or both through a ScheduleRows receiver. A refused row or a building
 * that stops with an error sets the status to 1, and the run goes on with the next record.
 */
#include "lote/lote_run.h"

#include "lote/building_chart.h"
#include "lote/building_payback.h"
#include "lote/building_rows.h"
#include "lote/chart_file_name.h"
#include "lote/csv_output.h"
#include "lote/csv_records.h"

#include <variant>

namespace {

constexpr std::string_view notPaidBack = "no se amortiza";

std::string errorNote(RunTimeError error) { return "error " + std::to_string(errorNumber(error)); }

// Every row of the schedule, as it is stored, into the year table.
class YearRows final : public ScheduleRows {
public:
    // Keeps references only: the writer and the name must outlive this object, which writeTable
    // sees to by using it within one call.
    YearRows(CsvWriter& writer, const std::string& name) : writer_(writer), name_(name) {}
    void grownCostStored(const PaybackRow&) override {}
    void rowStored(const PaybackRow& row) override {
        writer_.field(name_);
        writer_.number(row.year);
        writer_.number(row.grownCost);
        writer_.number(row.accumulatedSaving);
        writer_.endRow();
    }

private:
    CsvWriter& writer_;
    const std::string& name_;
};

// For callers that need only the final result of the schedule, or only its chart.
class NoRows final : public ScheduleRows {
public:
    void grownCostStored(const PaybackRow&) override {}
    void rowStored(const PaybackRow&) override {}
};

// Each row handed on to two places: the output and the chart.
class BothRows final : public ScheduleRows {
public:
    BothRows(ScheduleRows& first, ScheduleRows& second) : first_(first), second_(second) {}
    void grownCostStored(const PaybackRow& row) override {
        first_.grownCostStored(row);
        second_.grownCostStored(row);
    }
    void rowStored(const PaybackRow& row) override {
        first_.rowStored(row);
        second_.rowStored(row);
    }

private:
    ScheduleRows& first_;
    ScheduleRows& second_;
};

// Holds the state of one run. The writer refers to the output string inside result_, so a copied
// LoteRun would still write into the first one's result.
class LoteRun {
public:
    // Each value here feeds the next: the byte order mark goes first so that it cannot end up in
    // the first field, then the separator is found, then the decimal mark. Unless the options give
    // a mark, a comma separator means a decimal point, and a semicolon or tab means a decimal
    // comma.
    LoteRun(std::string_view input, const LoteOptions& options, ChartSink* charts)
        : charts_(charts),
          input_(withoutByteOrderMark(input)),
          separator_(detectSeparator(input_, fieldsPerRow)),
          decimalMark_(options.decimalMark.value_or(separator_ == ',' ? '.' : ',')),
          lineEnd_(firstLineEndsWithCarriageReturn(input_) ? "\r\n" : "\n"),
          output_(options.output),
          writer_(result_.output, separator_, decimalMark_, lineEnd_) {}

    // Good for one call only, as the result is moved out at the end.
    LoteResult run() {
        writeHead();
        CsvReader reader(input_, separator_);
        bool first = true;
        while (auto item = reader.next()) {
            if (const auto* fault = std::get_if<CsvFault>(&*item)) {
                refuse(RowRefusal{fault->line, fault->field, fault->text, fault->problem});
            } else {
                const CsvRecord& record = std::get<CsvRecord>(*item);
                // Only the very first item may be a header. A fault there uses up that chance, and
                // a header-like row further down is taken as data.
                if (!(first && isHeaderRow(record, decimalMark_))) {
                    takeRecord(record);
                }
            }
            first = false;
        }
        return std::move(result_);
    }

private:
    // Reports are printed text, not CSV, so they get no head. The note column belongs to the
    // summary alone, and writeSummary has to fill the same five columns.
    void writeHead() {
        if (output_ == LoteOptions::Output::reports) {
            return;
        }
        for (const char* name : {"edificio", "año", "costo_instalacion", "costo_ahorro"}) {
            writer_.field(name);
        }
        if (output_ == LoteOptions::Output::summary) {
            writer_.field("nota");
        }
        writer_.endRow();
    }

    void refuse(const RowRefusal& refusal) {
        result_.errorLines.push_back(refusalLine(refusal));
        result_.status = 1;
    }

    // For the table and the reports, which have no note column: the error goes to the error lines
    // with the line its row starts on. The summary puts it in the row itself.
    void stopped(const BuildingRow& building, RunTimeError error) {
        result_.errorLines.push_back("payback-lote: línea " + std::to_string(building.line) + ": " +
                                     errorNote(error));
        result_.status = 1;
    }

    void takeRecord(const CsvRecord& record) {
        auto row = readBuildingRow(record, decimalMark_);
        if (const auto* refusal = std::get_if<RowRefusal>(&row)) {
            refuse(*refusal);
            return;
        }
        // A reference into the local row, which lives until the writing below has returned.
        const BuildingRow& building = std::get<BuildingRow>(row);
        switch (output_) {
            case LoteOptions::Output::summary: writeSummary(building); return;
            case LoteOptions::Output::table: writeTable(building); return;
            case LoteOptions::Output::reports: writeReport(building); return;
        }
    }

    // The building worked out, its rows handed to `rows` and, when charts
    // are asked for, its chart given to the sink.
    BuildingPayback workOut(const BuildingRow& building, ScheduleRows& rows) {
        // Without charts the rows go straight to the caller's receiver, and none are gathered.
        if (charts_ == nullptr) {
            return workOutBuilding(building.values, rows);
        }
        ChartRows chartRows;
        BothRows both(rows, chartRows);
        const BuildingPayback payback = workOutBuilding(building.values, both);
        // A building that stops gets no chart and takes no file name, though the rows stored
        // before the error have already reached `rows`.
        if (!payback.error) {
            charts_->chart(chartNames_.nameFor(building.name),
                           buildingChartSvg(building.name, chartRows.schedule(payback.end)));
        }
        return payback;
    }

    void writeSummary(const BuildingRow& building) {
        NoRows rows;
        const BuildingPayback payback = workOut(building, rows);
        writer_.field(building.name);
        if (payback.error) {
            // Year, cost and saving stay empty so that the error still falls under the note
            // column.
            writer_.field("");
            writer_.field("");
            writer_.field("");
            writer_.field(errorNote(*payback.error));
            result_.status = 1;
        } else {
            const PaybackRow& last = payback.end.lastRow;
            // A building not paid back has no payback year to show, but the cost and saving of its
            // last row are still written, with the note saying why the year is empty.
            if (payback.end.paidBack) {
                writer_.number(last.year);
            } else {
                writer_.field("");
            }
            writer_.number(last.grownCost);
            writer_.number(last.accumulatedSaving);
            writer_.field(payback.end.paidBack ? "" : notPaidBack);
        }
        writer_.endRow();
    }

    // Rows are written while the schedule is being worked out, so those stored before an error
    // stay in the output beside the error line.
    void writeTable(const BuildingRow& building) {
        YearRows rows(writer_, building.name);
        const BuildingPayback payback = workOut(building, rows);
        if (payback.error) {
            stopped(building, *payback.error);
        }
    }

    void writeReport(const BuildingRow& building) {
        // The report comes from a separate call that hands over no rows, so the schedule is worked
        // out here just for the chart. The result is dropped because the report gives its own
        // error below.
        if (charts_ != nullptr) {
            NoRows rows;
            workOut(building, rows);
        }
        const BuildingReport report = printBuildingReport(building.values);
        if (report.error) {
            stopped(building, *report.error);
            return;
        }
        // Reached only without an error: a report that stops adds nothing to the output.
        result_.output += report.bytes;
    }

    // The order of these members matters, as they are initialised in the order declared: input_
    // before separator_, separator_ before decimalMark_, and result_ before the writer that refers
    // to it.
    ChartSink* charts_;
    ChartFileNames chartNames_;
    std::string_view input_;
    char separator_;
    char decimalMark_;
    std::string_view lineEnd_;
    LoteOptions::Output output_;
    LoteResult result_;
    CsvWriter writer_;
};

}  // namespace

// The run keeps only a view of the input, so the caller's bytes must last until this returns; the
// result owns its own strings.
LoteResult runLote(std::string_view input, const LoteOptions& options, ChartSink* charts) {
    return LoteRun(input, options, charts).run();
}
