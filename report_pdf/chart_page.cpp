/*
 * Draws a chart laid out elsewhere onto a cairo context, and makes one PDF page of it with the
 * report's value lines underneath. The layout yields a list of shapes, and each is handed to the
 * ShapeDrawer overload for its kind, in list order, so later shapes cover earlier ones. The page
 * function places the chart by moving the origin, then puts the origin back before the writer adds
 * the text and ends the page.
 */
#include "report_pdf/chart_page.h"

#include "report_pdf/page_layout.h"

#include <cmath>
#include <numbers>
#include <variant>

namespace {

constexpr double sideMargin = 36;
constexpr double gapUnderChart = 18;

void useColour(cairo_t* cr, chart::Colour colour) {
    cairo_set_source_rgb(cr, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
}

// Holds a reference to the fonts, so it must not outlive them; it is built afresh for each visit.
struct ShapeDrawer {
    cairo_t* cr;
    const ChartFonts& fonts;

    void operator()(const chart::Polyline& line) const {
        if (line.points.size() < 2) {
            return;
        }
        useColour(cr, line.colour);
        cairo_set_line_width(cr, line.width);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // An empty dash list gives a count of 0, which cairo takes as a solid line.
        cairo_set_dash(cr, line.dashes.data(), static_cast<int>(line.dashes.size()), 0);
        cairo_move_to(cr, line.points.front().x, line.points.front().y);
        for (std::size_t i = 1; i < line.points.size(); ++i) {
            cairo_line_to(cr, line.points[i].x, line.points[i].y);
        }
        cairo_stroke(cr);
        // The dash pattern stays in the context after the stroke, and a new path does not clear
        // it. Without this reset, the outlines of later squares and rings would be dashed too.
        cairo_set_dash(cr, nullptr, 0, 0);
    }

    void operator()(const chart::Marker& marker) const {
        const double half = marker.size / 2;
        switch (marker.shape) {
        case chart::MarkerShape::circle:
            cairo_arc(cr, marker.centre.x, marker.centre.y, half, 0, 2 * std::numbers::pi);
            useColour(cr, marker.fill);
            cairo_fill(cr);
            break;
        case chart::MarkerShape::square:
            cairo_rectangle(cr, marker.centre.x - half, marker.centre.y - half, marker.size, marker.size);
            useColour(cr, marker.fill);
            // The fill keeps the path so that the same square can be stroked. The edge comes
            // second because half of its width lies inside the square, where the fill would cover
            // it.
            cairo_fill_preserve(cr);
            useColour(cr, marker.edge);
            cairo_set_line_width(cr, 0.6);
            cairo_stroke(cr);
            break;
        case chart::MarkerShape::ring:
            cairo_arc(cr, marker.centre.x, marker.centre.y, half, 0, 2 * std::numbers::pi);
            useColour(cr, marker.edge);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
            break;
        }
    }

    void operator()(const chart::Label& label) const {
        cairo_set_font_face(cr, label.bold ? fonts.bold : fonts.regular);
        cairo_set_font_size(cr, label.size);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, label.text.c_str(), &extents);
        // cairo starts a text at its left end, so the other anchors move the start back by the
        // advance: with x at 100 and an advance of 40, middle starts at 80 and end at 60.
        double x = label.at.x;
        if (label.anchor == chart::Anchor::middle) {
            x -= extents.x_advance / 2;
        } else if (label.anchor == chart::Anchor::end) {
            x -= extents.x_advance;
        }
        useColour(cr, label.colour);
        cairo_move_to(cr, x, label.at.y);
        cairo_show_text(cr, label.text.c_str());
    }
};

}  // namespace

void drawChart(cairo_t* cr, const chart::ChartPicture& picture, const ChartFonts& fonts) {
    cairo_save(cr);
    for (const chart::Shape& shape : picture.shapes) {
        // Each shape on its own: a text leaves its end as the current
        // point, which an arc would otherwise join with a line.
        cairo_new_path(cr);
        std::visit(ShapeDrawer{cr, fonts}, shape);
    }
    cairo_restore(cr);
}

void drawChartPage(PdfWriter& writer, const PaperSize& paper, const ReportValues& values, const ChartFonts& fonts) {
    cairo_t* cr = writer.context();
    const double width = paper.width - 2 * sideMargin;
    // A chart a little wider than tall; the value lines below it.
    const double height = std::round(width * 0.8);
    // On paper 612 wide the chart is 540 by 432. The layout works from its own origin, and the
    // translation below moves it in by the margins.
    const chart::ChartPicture picture = chart::layOutChart(values.schedule(), chart::calculationTitle, width, height);
    cairo_save(cr);
    cairo_translate(cr, sideMargin, PageGeometry::topMargin);
    drawChart(cr, picture, fonts);
    cairo_restore(cr);
    PageText lines;
    for (const PrinterLine& line : values.valueLines()) {
        lines.push_back(utf8Line(line));
    }
    // The margin and the chart's height are counted in page coordinates, so this has to follow the
    // restore. With a height of 432, the lines are placed 450 below the top margin.
    writer.drawLines(lines, PageGeometry::topMargin + height + gapUnderChart);
    writer.endPage();
}
