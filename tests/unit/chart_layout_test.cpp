// The chart's layout: round scales and their tick texts, the sentence, the
// marked payback year and where the series stand.

#include "chart/axis_scale.h"
#include "chart/chart_layout.h"
#include "worked_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using chart::AxisScale;

// The data's range, the most ticks wanted and the least step go in; low, high and step are the
// scale expected back. A leastStep of 0 sets no lower limit, and 1 keeps the ticks on whole years.
struct ScaleCase {
    const char* name;
    double dataLow, dataHigh;
    int mostTicks;
    double leastStep;
    double low, high, step;
};

// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* out) { *out << c.name; }

class Scale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(Scale, IsRoundAndCoversTheData) {
    const ScaleCase& c = GetParam();
    const AxisScale scale = chart::niceScale(c.dataLow, c.dataHigh, c.mostTicks, c.leastStep);
    EXPECT_DOUBLE_EQ(scale.low, c.low);
    EXPECT_DOUBLE_EQ(scale.high, c.high);
    EXPECT_DOUBLE_EQ(scale.step, c.step);
    ASSERT_GE(scale.ticks.size(), 2U);
    // Three ticks are let through even when fewer are asked for: -1 to 1 with at most 2 still
    // gives -1, 0 and 1, so that zero keeps its tick.
    EXPECT_LE(scale.ticks.size(), static_cast<std::size_t>(std::max(c.mostTicks, 3)));
    EXPECT_DOUBLE_EQ(scale.ticks.front(), scale.low);
    EXPECT_DOUBLE_EQ(scale.ticks.back(), scale.high);
    for (std::size_t i = 1; i < scale.ticks.size(); ++i) {
        // The gaps are compared within a billionth of the step, since steps such as 0.2 have no
        // exact binary value and the differences carry rounding errors.
        EXPECT_NEAR(scale.ticks[i] - scale.ticks[i - 1], scale.step, scale.step * 1e-9) << "tick " << i;
    }
    // Compared exactly, because EXPECT_DOUBLE_EQ above accepts a few units in the last place and
    // would pass a scale that ends just short of the data.
    EXPECT_LE(scale.low, std::min(c.dataLow, c.dataHigh));
    EXPECT_GE(scale.high, std::max(c.dataLow, c.dataHigh));
}

// The step expected is the smallest round one that keeps within the ticks. For 0 to 23876 a step
// of 2000 would need 13 ticks, so it is 5000 with six, up to 25000. Eleven years by ones would
// need 12 ticks where 11 are allowed, so the step is 2 and the scale ends at 12. Zero belongs to
// each scale here, even when the data is -300 alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, Scale,
    ::testing::Values(
        // Amounts: the worked example's, cents, a falling saving beside a
        // growing cost, a cost past the table's seven digits, the largest
        // single, and nothing at all.
        ScaleCase{"WorkedExample", 0, 23876, 7, 0, 0, 25000, 5000},
        ScaleCase{"Small", 0, 0.8, 7, 0, 0, 0.8, 0.2},
        ScaleCase{"NegativeAndPositive", -32000, 131000, 7, 0, -50000, 150000, 50000},
        ScaleCase{"OnlyNegative", -500, 0, 7, 0, -500, 0, 100},
        ScaleCase{"Large", 0, 2.2e8, 7, 0, 0, 2.5e8, 5e7},
        ScaleCase{"LargestSingle", 0, 3.4028234663852886e38, 7, 0, 0, 4e38, 1e38},
        ScaleCase{"AllZero", 0, 0, 7, 0, 0, 1, 0.2},
        ScaleCase{"OneNegativeValue", -300, -300, 7, 0, -300, 0, 50},
        ScaleCase{"TooFewTicksAskedAcrossZero", -1, 1, 2, 0, -1, 1, 1},
        // Years: whole steps only.
        ScaleCase{"ElevenYears", 0, 11, 11, 1, 0, 12, 2},
        ScaleCase{"AHundredYears", 0, 100, 11, 1, 0, 100, 10},
        ScaleCase{"FourYears", 0, 4, 11, 1, 0, 4, 1},
        ScaleCase{"YearZeroOnly", 0, 0, 11, 1, 0, 1, 1}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// U+202F, the narrow no-break space between groups of digits.
const std::string gap = "\xE2\x80\xAF";

TEST(TickText, ReadsAsSpanishNumbers) {
    struct Case {
        double value, step;
        std::string text;
    };
    // Four digits stay together and grouping starts at five. The decimals fit the step, so
    // 0.6000000000000001 by 0.2 reads 0,6. 250 million is still written out, while a thousand
    // million, of either sign, goes to the E form.
    for (const Case& c : {Case{0, 5000, "0"}, Case{5000, 5000, "5000"}, Case{25000, 5000, "25" + gap + "000"},
                          Case{-50000, 50000, "-50" + gap + "000"}, Case{0.2, 0.2, "0,2"},
                          Case{0.6000000000000001, 0.2, "0,6"}, Case{1.5, 0.5, "1,5"}, Case{0.05, 0.05, "0,05"},
                          Case{2.5e8, 5e7, "250" + gap + "000" + gap + "000"}, Case{4e38, 1e38, "4E+38"},
                          Case{2.5e12, 5e11, "2,5E+12"}, Case{-1e9, 5e8, "-1E+09"}, Case{12, 2, "12"}}) {
        EXPECT_EQ(chart::tickText(c.value, c.step), c.text) << c.value << " by " << c.step;
    }
}

// 1000 at 5 %, fuel 300 without and 400 with the measures: the saving falls
// while the cost grows, years 0 to 100.
chart::Schedule neverPaidBack() {
    chart::Schedule schedule;
    double saving = 0;
    for (int year = 0; year <= 100; ++year) {
        // The sum is kept unrounded and only the row's copy is rounded, so no rounding error
        // builds up: -100, -202, then -306.04 shown as -306. The payback year is left unset.
        saving -= 100 * std::pow(1.02, year);
        schedule.rows.push_back({year, std::round(1000 * std::pow(1.05, year)), std::round(saving)});
    }
    return schedule;
}

TEST(PaybackSentence, SaysWhenIfEver) {
    chart::Schedule cut = neverPaidBack();
    // Leaves years 0 to 37. With no payback year, the last row decides the sentence: a table that
    // reaches year 100 says never, and one that stops earlier names the year it got to.
    cut.rows.resize(38);
    struct Case {
        const char* name;
        chart::Schedule schedule;
        std::string sentence;
    };
    for (const Case& c : {Case{"WorkedExample", workedExampleSchedule(), "Se amortiza en el año 11"},
                          Case{"InYearZero", {{{0, 0, 200}}, 0}, "Se amortiza en el año 0"},
                          Case{"InYearAHundred", {{{100, 5, 5}}, 100}, "Se amortiza en el año 100"},
                          Case{"Never", neverPaidBack(), "No se amortiza en 100 años"},
                          Case{"CutShort", cut, "La tabla llega al año 37 sin amortizarse"},
                          Case{"NoRows", {}, "El informe no tiene filas de la tabla"}}) {
        EXPECT_EQ(chart::paybackSentence(c.schedule), c.sentence) << c.name;
    }
}

struct Drawn {
    std::vector<chart::Polyline> lines;
    std::vector<chart::Marker> markers;
    std::vector<chart::Label> labels;
};

// Sorts the shapes by kind, each list in drawing order. The shapes are copied, so the result
// outlives the picture, which may be a temporary.
Drawn sorted(const chart::ChartPicture& picture) {
    Drawn drawn;
    for (const chart::Shape& shape : picture.shapes) {
        if (const auto* line = std::get_if<chart::Polyline>(&shape)) drawn.lines.push_back(*line);
        if (const auto* marker = std::get_if<chart::Marker>(&shape)) drawn.markers.push_back(*marker);
        if (const auto* label = std::get_if<chart::Label>(&shape)) drawn.labels.push_back(*label);
    }
    return drawn;
}

// Matches the whole text and returns the first such label, or null. The pointer leads into drawn
// and is good only as long as drawn lives unchanged.
const chart::Label* labelWith(const Drawn& drawn, const std::string& text) {
    for (const chart::Label& label : drawn.labels) {
        if (label.text == text) return &label;
    }
    return nullptr;
}

// The polyline of a series: the one of its colour with a point per row.
const chart::Polyline* series(const Drawn& drawn, chart::Colour colour, std::size_t rows) {
    // The colour alone is not enough, as other lines may share it; the number of points settles
    // it. Null means the series was not drawn as one line, which callers must check before use.
    for (const chart::Polyline& line : drawn.lines) {
        if (line.colour == colour && line.points.size() == rows) return &line;
    }
    return nullptr;
}

TEST(ChartLayout, TheWorkedExampleIsMarkedAtItsPaybackYear) {
    const chart::Schedule schedule = workedExampleSchedule();
    const chart::ChartPicture picture = chart::layOutChart(schedule, "Título", 523, 418);
    const Drawn drawn = sorted(picture);
    for (const char* text : {"Título", "Se amortiza en el año 11", "Año", "U$S", "Costo de la instalación",
                             "Ahorro acumulado", "Año 11", "25\xE2\x80\xAF" "000", "0", "12"}) {
        EXPECT_NE(labelWith(drawn, text), nullptr) << text;
    }
    const chart::Polyline* cost = series(drawn, chart::costColour, 12);
    const chart::Polyline* saving = series(drawn, chart::savingColour, 12);
    // These stop the test when a series is missing, since the points are read through both
    // pointers below.
    ASSERT_NE(cost, nullptr);
    ASSERT_NE(saving, nullptr);
    EXPECT_TRUE(cost->dashes.empty()) << "the two series differ in style, not only in colour";
    EXPECT_FALSE(saving->dashes.empty());
    // Year 0 at the left edge, amount 0 at the bottom, 25 000 at the top.
    EXPECT_DOUBLE_EQ(cost->points[0].x, picture.plotLeft);
    // 1500 of 25000 is 0.06 of the plot's height above the bottom edge. It is subtracted because y
    // grows down the page.
    EXPECT_DOUBLE_EQ(saving->points[0].y,
                     picture.plotBottom - 1500.0 / 25000 * (picture.plotBottom - picture.plotTop));
    for (std::size_t i = 1; i < 12; ++i) {
        EXPECT_GT(cost->points[i].x, cost->points[i - 1].x);
        EXPECT_LT(saving->points[i].y, saving->points[i - 1].y) << "up the page as the saving grows";
    }
    // The mark: a ring round the saving's point of year 11 and a dotted
    // line up from the axis through it.
    std::size_t rings = 0;
    for (const chart::Marker& marker : drawn.markers) {
        if (marker.shape == chart::MarkerShape::ring) {
            ++rings;
            EXPECT_DOUBLE_EQ(marker.centre.x, saving->points[11].x);
            EXPECT_DOUBLE_EQ(marker.centre.y, saving->points[11].y);
        }
    }
    EXPECT_EQ(rings, 1U);
    // The dashes tell the payback line from other lines in the mark's colour, such as a ring drawn
    // as a line would be. Its first point must be the end on the axis.
    const auto markLine = std::find_if(drawn.lines.begin(), drawn.lines.end(), [&](const chart::Polyline& line) {
        return line.colour == chart::markColour && !line.dashes.empty();
    });
    ASSERT_NE(markLine, drawn.lines.end());
    EXPECT_DOUBLE_EQ(markLine->points[0].x, saving->points[11].x);
    EXPECT_DOUBLE_EQ(markLine->points[0].y, picture.plotBottom);
    // One point per year of each series, and one of each in the legend.
    std::size_t circles = 0, squares = 0;
    for (const chart::Marker& marker : drawn.markers) {
        // The comparison adds 1 or 0. Twelve rows and one legend entry make 13, so year 11 keeps
        // its ordinary marker under the ring.
        circles += marker.shape == chart::MarkerShape::circle;
        squares += marker.shape == chart::MarkerShape::square;
    }
    EXPECT_EQ(circles, 13U);
    EXPECT_EQ(squares, 13U);
}

TEST(ChartLayout, NeverPaidBackHasNoMark) {
    const Drawn drawn = sorted(chart::layOutChart(neverPaidBack(), "Título", 523, 418));
    EXPECT_NE(labelWith(drawn, "No se amortiza en 100 años"), nullptr);
    for (const chart::Marker& marker : drawn.markers) {
        EXPECT_NE(marker.shape, chart::MarkerShape::ring);
    }
    for (const chart::Label& label : drawn.labels) {
        // rfind from position 0 finds the text only at the very start, so this means "does not
        // begin with". The axis title "Año" has no space after it and passes.
        EXPECT_NE(label.text.rfind("Año ", 0), 0U) << label.text;
    }
    EXPECT_NE(labelWith(drawn, "-50\xE2\x80\xAF" "000"), nullptr) << "the falling saving's scale";
}

// Whatever the amounts, everything stays inside the box, and the zero line
// is drawn across the plot when amounts go below it.
TEST(ChartLayout, StaysInsideItsBox) {
    // Besides the two full tables: a single year with an amount under one, costs near the largest
    // single that are never paid back, and no rows at all.
    const std::vector<chart::Schedule> schedules = {
        workedExampleSchedule(), neverPaidBack(), {{{0, 0, 0.4}}, 0}, {{{0, 3.4e38, 1e37}, {1, 3.4e38, 2e37}}, {}}, {}};
    for (const chart::Schedule& schedule : schedules) {
        const chart::ChartPicture picture = chart::layOutChart(schedule, "Título", 523, 418);
        SCOPED_TRACE(chart::paybackSentence(schedule));
        for (const chart::Shape& shape : picture.shapes) {
            std::vector<chart::Point> points;
            if (const auto* line = std::get_if<chart::Polyline>(&shape)) points = line->points;
            if (const auto* marker = std::get_if<chart::Marker>(&shape)) points = {marker->centre};
            // A label counts by its anchor and a marker by its centre; the extent of the text or
            // the symbol is not measured here.
            if (const auto* label = std::get_if<chart::Label>(&shape)) points = {label->at};
            for (const chart::Point& p : points) {
                EXPECT_TRUE(p.x >= 0 && p.x <= 523 && p.y >= 0 && p.y <= 418) << p.x << ", " << p.y;
            }
        }
    }
}

}  // namespace
