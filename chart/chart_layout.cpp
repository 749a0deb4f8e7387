/*
 * Turns a payback schedule into a flat list of lines, markers and labels with their final
 * coordinates, so that drawing it needs no more arithmetic on the data. layOutChart first finds
 * the ranges of years and amounts, has niceScale round them, and fixes the plot's left edge from
 * the widest amount label. Only then can Mapping convert data to points, as it reads those scales
 * and edges. The shapes are appended from background to foreground: texts and legend, grid and
 * axes, the payback line, the two series and last the ring.
 */
#include "chart/chart_layout.h"

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

constexpr double margin = 10;
constexpr double titleSize = 14;
constexpr double sentenceSize = 12;
constexpr double labelSize = 9;
constexpr double seriesWidth = 1.8;
constexpr Colour savingEdge{0x88, 0x66, 0x00};

// DejaVu Sans averages a little over half its size per character.
double textWidth(const std::string& text, double size) {
    std::size_t characters = 0;
    for (const char c : text) {
        // In UTF-8 the second and later bytes of a character have the top bits 10; leaving them
        // out counts characters, not bytes. "Año" is 4 bytes but 3 characters, so at size 9 its
        // width comes to 3 * 9 * 0.58 = 15.66 points.
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return static_cast<double>(characters) * size * 0.58;
}

// Keeps a reference, so the picture must outlive it, and its scales and plot edges must be set
// before x or y is called. Both divide by the range of a scale, which niceScale widens when the
// data are a single value.
class Mapping {
public:
    Mapping(const ChartPicture& picture)
        : picture_(picture) {}
    double x(double year) const {
        const AxisScale& s = picture_.years;
        return picture_.plotLeft + (year - s.low) / (s.high - s.low) * (picture_.plotRight - picture_.plotLeft);
    }
    // Vertical positions grow downwards, so amounts are measured up from the bottom edge. With
    // edges at 84 and 438 and a scale from 0 to 100, an amount of 50 lands at 438 - 0.5 * 354 =
    // 261.
    double y(double amount) const {
        const AxisScale& s = picture_.amounts;
        return picture_.plotBottom - (amount - s.low) / (s.high - s.low) * (picture_.plotBottom - picture_.plotTop);
    }

private:
    const ChartPicture& picture_;
};

Polyline segment(Point from, Point to, Colour colour, double width, std::vector<double> dashes = {}) {
    return Polyline{{from, to}, colour, width, std::move(dashes)};
}

}  // namespace

std::string paybackSentence(const Schedule& schedule) {
    if (schedule.paybackYear) {
        return "Se amortiza en el año " + std::to_string(*schedule.paybackYear);
    }
    // Must come before the tests below, which call back() on the rows.
    if (schedule.rows.empty()) {
        return "El informe no tiene filas de la tabla";
    }
    if (schedule.rows.back().year >= lastTableYear) {
        return "No se amortiza en 100 años";
    }
    return "La tabla llega al año " + std::to_string(schedule.rows.back().year) + " sin amortizarse";
}

ChartPicture layOutChart(const Schedule& schedule, const std::string& title, double width, double height) {
    ChartPicture picture;
    picture.width = width;
    picture.height = height;

    double lowest = 0;
    double highest = 0;
    for (const ScheduleRow& row : schedule.rows) {
        lowest = std::min({lowest, row.cost, row.saving});
        highest = std::max({highest, row.cost, row.saving});
    }
    // Without rows both ends are 0 and niceScale widens the axis to run from 0 to 1, so an empty
    // schedule still gets axes.
    const int lastYear = schedule.rows.empty() ? 0 : schedule.rows.back().year;
    // A least step of 1 keeps the ticks on whole years. A table up to year 25 gets a step of 5 and
    // 6 ticks, since a step of 2 would need 14, above the 11 allowed.
    picture.years = niceScale(0, lastYear, 11, 1);
    // A little room beyond the extreme amounts, so that a line at one of
    // them does not run along the plot's edge.
    const double room = (highest - lowest) * 0.02;
    // A side the data do not reach stays exactly at 0. Amounts from 0 to 1000 ask for 0 to 1020,
    // which 7 ticks cover with a step of 200, up to 1200.
    picture.amounts = niceScale(lowest < 0 ? lowest - room : 0, highest > 0 ? highest + room : 0, 7);

    double widestTick = 0;
    for (const double tick : picture.amounts.ticks) {
        widestTick = std::max(widestTick, textWidth(tickText(tick, picture.amounts.step), labelSize));
    }
    picture.plotLeft = margin + std::max(widestTick, textWidth("U$S", labelSize)) + 8;
    picture.plotRight = width - margin - 8;
    picture.plotTop = 84;
    picture.plotBottom = height - 42;
    const Mapping to(picture);
    auto& shapes = picture.shapes;

    // The texts above the plot.
    shapes.push_back(Label{{width / 2, 22}, title, titleSize, Anchor::middle, true});
    shapes.push_back(Label{{width / 2, 42}, paybackSentence(schedule), sentenceSize, Anchor::middle});
    const std::string costName = "Costo de la instalación";
    const std::string savingName = "Ahorro acumulado";
    const double sample = 26;
    // Adds up the same advances that place the legend below; if a gap changes there, it must
    // change here too, or the legend is off centre.
    const double legendWidth =
        sample + 6 + textWidth(costName, labelSize) + 24 + sample + 6 + textWidth(savingName, labelSize);
    double legendX = (width - legendWidth) / 2;
    const double legendY = 62;
    shapes.push_back(segment({legendX, legendY - 3}, {legendX + sample, legendY - 3}, costColour, seriesWidth));
    shapes.push_back(Marker{{legendX + sample / 2, legendY - 3}, MarkerShape::circle, 4.5, costColour, costColour});
    shapes.push_back(Label{{legendX + sample + 6, legendY}, costName, labelSize});
    legendX += sample + 6 + textWidth(costName, labelSize) + 24;
    shapes.push_back(
        segment({legendX, legendY - 3}, {legendX + sample, legendY - 3}, savingColour, seriesWidth, {5, 3}));
    shapes.push_back(Marker{{legendX + sample / 2, legendY - 3}, MarkerShape::square, 4.5, savingColour, savingEdge});
    shapes.push_back(Label{{legendX + sample + 6, legendY}, savingName, labelSize});

    // Grid, axes and their ticks.
    for (const double tick : picture.amounts.ticks) {
        const double y = to.y(tick);
        // The exact comparison with 0 holds because niceScale stores 0.0 itself for the zero tick.
        shapes.push_back(segment({picture.plotLeft, y}, {picture.plotRight, y}, tick == 0 ? markColour : gridColour,
                                 tick == 0 ? 0.8 : 0.5));
        shapes.push_back(Label{{picture.plotLeft - 5, y + 3}, tickText(tick, picture.amounts.step), labelSize,
                               Anchor::end});
    }
    for (const double tick : picture.years.ticks) {
        const double x = to.x(tick);
        shapes.push_back(segment({x, picture.plotBottom}, {x, picture.plotBottom + 3}, inkColour, 0.8));
        shapes.push_back(Label{{x, picture.plotBottom + 13}, tickText(tick, picture.years.step), labelSize,
                               Anchor::middle});
    }
    shapes.push_back(segment({picture.plotLeft, picture.plotTop}, {picture.plotLeft, picture.plotBottom}, inkColour,
                             0.8));
    shapes.push_back(segment({picture.plotLeft, picture.plotBottom}, {picture.plotRight, picture.plotBottom},
                             inkColour, 0.8));
    shapes.push_back(Label{{picture.plotLeft - 5, picture.plotTop - 8}, "U$S", labelSize, Anchor::end, true});
    shapes.push_back(Label{{(picture.plotLeft + picture.plotRight) / 2, picture.plotBottom + 30}, "Año", labelSize,
                           Anchor::middle, true});

    // The payback year: a dotted line up from the axis, its year above the
    // plot, beside the line, a ring round the saving's point.
    const ScheduleRow* paybackRow = nullptr;
    // If no row has the payback year, the line, its label and the ring are left out, though the
    // sentence still names the year.
    if (schedule.paybackYear) {
        for (const ScheduleRow& row : schedule.rows) {
            if (row.year == *schedule.paybackYear) {
                paybackRow = &row;
            }
        }
    }
    if (paybackRow != nullptr) {
        const double x = to.x(paybackRow->year);
        shapes.push_back(segment({x, picture.plotBottom}, {x, picture.plotTop}, markColour, 0.8, {1.5, 2}));
        // The label runs from the line towards the middle of the plot, so that a year near either
        // end does not push it past the edge.
        const bool leftHalf = x < (picture.plotLeft + picture.plotRight) / 2;
        shapes.push_back(Label{{leftHalf ? x + 4 : x - 4, picture.plotTop - 8},
                               "Año " + std::to_string(paybackRow->year), labelSize,
                               leftHalf ? Anchor::start : Anchor::end, true, markColour});
    }

    // The two series, the saving over the cost.
    const double perYear = (picture.plotRight - picture.plotLeft) / std::max(1.0, picture.years.high);
    // Points small enough to leave the line between them in sight.
    const double pointSize = std::clamp(perYear * 0.5, 2.0, 5.0);
    Polyline cost{{}, costColour, seriesWidth, {}};
    Polyline saving{{}, savingColour, seriesWidth, {5, 3}};
    for (const ScheduleRow& row : schedule.rows) {
        cost.points.push_back({to.x(row.year), to.y(row.cost)});
        saving.points.push_back({to.x(row.year), to.y(row.saving)});
    }
    shapes.push_back(cost);
    for (const Point& at : cost.points) {
        // pointSize is half the distance between years, held between 2 and 5. In a plot 550 points
        // wide, 100 years leave 5.5 each and a marker of 2.75; 10 years leave 55 and the size
        // stops at 5.
        shapes.push_back(Marker{at, MarkerShape::circle, pointSize, costColour, costColour});
    }
    shapes.push_back(saving);
    for (const Point& at : saving.points) {
        shapes.push_back(Marker{at, MarkerShape::square, pointSize, savingColour, savingEdge});
    }
    if (paybackRow != nullptr) {
        shapes.push_back(Marker{{to.x(paybackRow->year), to.y(paybackRow->saving)}, MarkerShape::ring, pointSize + 7,
                                {}, inkColour});
    }
    return picture;
}

}  // namespace chart
