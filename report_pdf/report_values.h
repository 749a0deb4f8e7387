#pragma once

#include "chart/chart_layout.h"
#include "report_pdf/printer_lines.h"

#include <string>
#include <vector>

// What a chart of a printed report needs, gathered from its lines as they
// are read: the lines of its five values, and its table as a schedule. The
// table's numbers are those printed (whole amounts); the payback year is
// that of the table's last row, when the table ends before year 100 or its
// saving there has reached its cost.
class ReportValues {
public:
    void add(const PrinterLine& line);

    // The five value lines, as printed, in order.
    const std::vector<PrinterLine>& valueLines() const { return valueLines_; }

    // The schedule so far. A table without its foot line (a report cut
    // short) has no payback year.
    chart::Schedule schedule() const;

private:
    void addRow();

    std::vector<PrinterLine> valueLines_;
    std::vector<chart::ScheduleRow> rows_;
    bool inTable_ = false;
    bool tableEnded_ = false;
    bool valueGoesOn_ = false;
    std::vector<std::string> pendingCells_;  // of a row that goes on in the next line
};
