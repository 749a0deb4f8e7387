#pragma once

#include "chart/chart_layout.h"
#include "dialogue/payback_schedule.h"

#include <string>

// Keeps the schedule's rows, as they are stored, for the building's chart.
class ChartRows final : public ScheduleRows {
public:
    void grownCostStored(const PaybackRow&) override {}
    void rowStored(const PaybackRow& row) override;

    // The rows kept, with the payback year where the schedule ended paid back.
    chart::Schedule schedule(const ScheduleEnd& end) const;

private:
    std::vector<chart::ScheduleRow> rows_;
};

// The building's chart as an SVG document: its name as the title (the
// calculation's own title when it has none), the sentence of its payback
// under it.
std::string buildingChartSvg(const std::string& building, const chart::Schedule& schedule);

