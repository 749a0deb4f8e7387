#pragma once

#include "chart/chart_layout.h"
#include "dialogue/shown_tables.h"

#include <string>
#include <vector>

// The chart of each table the dialogue shows, drawn from the rows as they
// are shown and handed to the page as SVG once the table is complete; the
// page drops the last one when the next table starts.
class WebTableChart final : public ShownTables {
public:
    void tableStarted() override;
    void rowShown(const PaybackRow& row) override;
    void tableEnded(const ScheduleEnd& end) override;

    // The chart of the rows shown, as an SVG document whose title is the
    // sentence of its payback.
    static std::string svgOf(const chart::Schedule& schedule);

private:
    std::vector<chart::ScheduleRow> rows_;
};
