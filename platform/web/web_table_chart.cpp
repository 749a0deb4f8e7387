#include "platform/web/web_table_chart.h"

#include "chart/svg_writer.h"
#include "platform/web/web_host.h"

#include <new>

void WebTableChart::tableStarted() {
    rows_.clear();
    web_host::chartCleared();
}

void WebTableChart::rowShown(const PaybackRow& row) {
    rows_.push_back({static_cast<int>(row.year), static_cast<double>(row.grownCost),
                     static_cast<double>(row.accumulatedSaving)});
}

void WebTableChart::tableEnded(const ScheduleEnd& end) {
    chart::Schedule schedule{std::move(rows_), std::nullopt};
    rows_.clear();
    if (end.paidBack) {
        schedule.paybackYear = static_cast<int>(end.lastRow.year);
    }
    try {
        web_host::chartShown(svgOf(schedule));
    } catch (const std::bad_alloc&) {
        // The table is on the screen; the picture beside it is left out.
    }
}

std::string WebTableChart::svgOf(const chart::Schedule& schedule) {
    // The page scales the chart to its room by the viewBox.
    const chart::ChartPicture picture =
        chart::layOutChart(schedule, chart::calculationTitle, chart::standaloneWidth, chart::standaloneHeight);
    return chart::svgText(picture, chart::paybackSentence(schedule));
}
