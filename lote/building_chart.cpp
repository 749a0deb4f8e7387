/*
 * Gathers a building's schedule rows in the chart's plain number types and draws them as an SVG. A
 * ChartRows receives the rows while the schedule is worked out; its schedule() is then called with
 * the end of that same calculation, and the result goes to buildingChartSvg.
 */
#include "lote/building_chart.h"

#include "chart/svg_writer.h"
#include "chart/utf8_text.h"

namespace {


// A title fits the chart's width: a long name is cut, on a UTF-8 character's
// start, with an ellipsis.
constexpr std::size_t longestTitle = 70;

std::string titleFor(const std::string& building) {
    if (building.empty()) {
        return chart::calculationTitle;
    }
    if (building.size() <= longestTitle) {
        return building;
    }
    // The limit counts bytes, and the ellipsis comes on top of it.
    return chart::utf8Prefix(building, longestTitle) + "…";
}

}  // namespace

void ChartRows::rowStored(const PaybackRow& row) {
    rows_.push_back({static_cast<int>(row.year), static_cast<double>(row.grownCost),
                     static_cast<double>(row.accumulatedSaving)});
}

chart::Schedule ChartRows::schedule(const ScheduleEnd& end) const {
    chart::Schedule schedule{rows_, std::nullopt};
    // Without payback the year stays unset, since lastRow is then only the last year worked out.
    if (end.paidBack) {
        schedule.paybackYear = static_cast<int>(end.lastRow.year);
    }
    return schedule;
}

std::string buildingChartSvg(const std::string& building, const chart::Schedule& schedule) {
    const std::string title = titleFor(building);
    const chart::ChartPicture picture = chart::layOutChart(schedule, title, chart::standaloneWidth, chart::standaloneHeight);
    return chart::svgText(picture, title + ". " + chart::paybackSentence(schedule));
}
