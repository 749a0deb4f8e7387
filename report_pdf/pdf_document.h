#pragma once

#include "report_pdf/page_geometry.h"
#include "report_pdf/page_layout.h"

#include <cairo.h>

#include <string>
#include <vector>

// The pages drawn as a PDF with cairo: each line as text in the report's
// font, 80 columns centred across the paper. Returns the PDF's bytes;
// throws std::runtime_error if cairo fails, so that no broken file is left.
std::string drawPdf(const std::vector<PageText>& pages, const PaperSize& paper, cairo_font_face_t* font,
                    const std::string& creator);
