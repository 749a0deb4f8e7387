#pragma once

#include "report_pdf/page_geometry.h"
#include "report_pdf/page_layout.h"

#include <cairo.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

// The PDF's bytes go to a sink as cairo makes them; it returns false when
// they cannot be written, and the drawing then stops with WriteFailed.
using PdfByteSink = std::function<bool(std::string_view)>;

// The sink could not take the PDF's bytes; its own failure says why.
struct WriteFailed {};

// Draws pages into a PDF with cairo, one at a time, each written out as it
// is finished: each line as text in the report's font, 80 columns centred
// across the paper. Cairo running short of memory throws std::bad_alloc;
// any other fault of cairo, std::runtime_error.
class PdfWriter {
public:
    PdfWriter(const PaperSize& paper, cairo_font_face_t* font, const std::string& creator, PdfByteSink sink);
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    void drawPage(const PageText& page);

    // Lines in the report's font and columns, on the page being drawn, the
    // first with its top at `top` points from the page's top edge.
    void drawLines(const PageText& lines, double top);

    // The drawing context of a new page, for a page drawn by others, then
    // the page ended. Its origin is the top left corner, in points.
    cairo_t* context() { return context_; }
    void endPage();

    // Writes the end of the PDF. Nothing may be drawn after it.
    void finish();

    std::size_t pages() const { return pages_; }

private:
    void start(const PaperSize& paper, const std::string& creator);
    void check();
    // cairo's stream: the bytes to the sink, until the sink fails once.
    static cairo_status_t writeToSink(void* writer, const unsigned char* data, unsigned int length);

    PdfByteSink sink_;
    bool sinkFailed_ = false;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* context_ = nullptr;
    double left_ = 0;
    double ascent_ = 0;  // from a line's top to its baseline
    double fontSize_ = 0;
    cairo_font_face_t* font_ = nullptr;
    std::size_t pages_ = 0;
};
