#pragma once

#include "chart/axis_scale.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

// The chart of one payback schedule as plain shapes and texts, in points
// (1/72 inch) from the top left corner of its box, for any drawing means
// to draw as it is: the years across, the installation's compounded cost
// and the accumulated saving as two lines with a point at each year, the
// payback year marked, and a line of text that says when, if ever, the
// installation pays back.
namespace chart {

// The last year a table shows: a schedule that ends there without paying
// back does not pay back.
inline constexpr int lastTableYear = 100;

// The calculation's title, over every chart that names no building.
inline constexpr const char* calculationTitle = "Cálculo del tiempo de amortización";
// The size in points of a chart drawn on its own (a file, the page): about
// a screen's width, a little wider than tall.
inline constexpr double standaloneWidth = 640;
inline constexpr double standaloneHeight = 480;

struct ScheduleRow {
    int year = 0;
    double cost = 0;    // the installation's cost, its capital compounded
    double saving = 0;  // the fuel saving accumulated up to this year
};

struct Schedule {
    std::vector<ScheduleRow> rows;  // by year, from year 0
    // The year in which the saving reached the cost, if it did.
    std::optional<int> paybackYear;
};

// "Se amortiza en el año N", or "No se amortiza en 100 años" when the rows
// reach year 100 without paying back; for rows cut short before that, a
// sentence that says where they end.
std::string paybackSentence(const Schedule& schedule);

struct Colour {
    unsigned char red = 0, green = 0, blue = 0;
    bool operator==(const Colour&) const = default;
};

struct Point {
    double x = 0, y = 0;
};

// Two colours apart for colour-blind readers and in grey print (dark blue,
// light ochre), drawn besides in different line styles and point shapes.
inline constexpr Colour costColour{0x00, 0x44, 0x88};
inline constexpr Colour savingColour{0xDD, 0xAA, 0x33};
inline constexpr Colour inkColour{0x00, 0x00, 0x00};
inline constexpr Colour gridColour{0xCC, 0xCC, 0xCC};
inline constexpr Colour markColour{0x55, 0x55, 0x55};

struct Polyline {
    std::vector<Point> points;
    Colour colour;
    double width = 1;
    std::vector<double> dashes;  // lengths on, off, ...; none: solid
};

enum class MarkerShape { circle, square, ring };

struct Marker {
    Point centre;
    MarkerShape shape = MarkerShape::circle;
    double size = 3;  // across
    Colour fill;      // a ring is not filled
    Colour edge;
};

enum class Anchor { start, middle, end };

struct Label {
    Point at;  // on the baseline
    std::string text;  // UTF-8
    double size = 9;
    Anchor anchor = Anchor::start;
    bool bold = false;
    Colour colour = inkColour;
};

using Shape = std::variant<Polyline, Marker, Label>;

struct ChartPicture {
    double width = 0;
    double height = 0;
    std::vector<Shape> shapes;  // in drawing order, the first underneath
    // The plot area and its scales, for those that place more beside it.
    double plotLeft = 0, plotTop = 0, plotRight = 0, plotBottom = 0;
    AxisScale years;
    AxisScale amounts;
};

// Lays the chart out in a box of `width` by `height` points, `title` at
// its top. Text widths are estimated for DejaVu Sans.
ChartPicture layOutChart(const Schedule& schedule, const std::string& title, double width, double height);

}  // namespace chart
