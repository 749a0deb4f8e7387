#pragma once

#include "report_pdf/page_geometry.h"
#include "report_pdf/pdf_document.h"
#include "report_pdf/report_values.h"

#include <cairo.h>

// The fonts of a chart's texts.
struct ChartFonts {
    cairo_font_face_t* regular;
    cairo_font_face_t* bold;
};

// Draws one report's chart as a page of its own: the chart across the
// paper's width, the report's five value lines under it in the report's
// font. Vectors and real text, through cairo.
void drawChartPage(PdfWriter& writer, const PaperSize& paper, const ReportValues& values, const ChartFonts& fonts);

// Draws a laid out chart with its top left corner at the context's origin.
void drawChart(cairo_t* cr, const chart::ChartPicture& picture, const ChartFonts& fonts);
