#include "report_pdf/pdf_document.h"

#include "report_pdf/printer_lines.h"

#include <cairo-pdf.h>

#include <memory>
#include <stdexcept>

namespace {

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

void check(cairo_status_t status) {
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(std::string("cairo: ") + cairo_status_to_string(status));
    }
}

}  // namespace

std::string drawPdf(const std::vector<PageText>& pages, const PaperSize& paper, cairo_font_face_t* font,
                    const std::string& creator) {
    std::string pdf;
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_pdf_surface_create_for_stream(appendToString, &pdf, paper.width, paper.height));
    check(cairo_surface_status(surface.get()));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, "Informe de payback");
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, creator.c_str());

    std::unique_ptr<cairo_t, ContextDeleter> context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    check(cairo_status(cr));
    cairo_set_font_face(cr, font);
    // The type is sized so that a line's height, ascent and descent, is the
    // line pitch: the frame pieces then meet from one line to the next.
    cairo_set_font_size(cr, 1.0);
    cairo_font_extents_t extents;
    cairo_font_extents(cr, &extents);
    cairo_set_font_size(cr, PageGeometry::linePitch / (extents.ascent + extents.descent));
    cairo_font_extents(cr, &extents);
    cairo_text_extents_t cell;
    cairo_text_extents(cr, "M", &cell);
    const double lineWidth = cell.x_advance * PrinterLineReader::printerWidth;
    const double left = (paper.width - lineWidth) / 2;
    if (left <= 0) {
        throw std::runtime_error("las 80 columnas no caben en el papel");
    }
    // The first baseline sits one ascent below the top margin.
    const double firstBaseline = PageGeometry::topMargin + extents.ascent;

    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const PageText& page : pages) {
        double baseline = firstBaseline;
        for (const std::string& line : page) {
            if (line.find_first_not_of(' ') != std::string::npos) {
                cairo_move_to(cr, left, baseline);
                cairo_show_text(cr, line.c_str());
            }
            baseline += PageGeometry::linePitch;
        }
        cairo_show_page(cr);
    }
    check(cairo_status(cr));
    context.reset();
    cairo_surface_finish(surface.get());
    check(cairo_surface_status(surface.get()));
    return pdf;
}
