/*
 * Draws pages of text through cairo and passes the PDF's bytes to the caller's sink as cairo
 * produces them. Construction measures the font once and fixes the size, left edge and ascent that
 * later lines use. cairo records errors instead of throwing, so check() turns its status into
 * exceptions after setup, after each page and around the finish. The caller must call finish() and
 * see it return before treating the PDF as complete.
 */
#include "report_pdf/pdf_document.h"

#include "report_pdf/printer_lines.h"

#include <cairo-pdf.h>

#include <new>
#include <stdexcept>
#include <utility>

cairo_status_t PdfWriter::writeToSink(void* writer, const unsigned char* data, unsigned int length) {
    PdfWriter& self = *static_cast<PdfWriter*>(writer);
    // cairo may call again after a failure, even from the destructor; nothing may reach the sink
    // after a gap in the bytes.
    if (self.sinkFailed_) {
        return CAIRO_STATUS_WRITE_ERROR;
    }
    if (!self.sink_(std::string_view(reinterpret_cast<const char*>(data), length))) {
        self.sinkFailed_ = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

PdfWriter::PdfWriter(const PaperSize& paper, cairo_font_face_t* font, const std::string& creator, PdfByteSink sink)
    : sink_(std::move(sink)), font_(font) {
    try {
        start(paper, creator);
    } catch (...) {
        // The destructor does not run when a constructor throws, so both objects are released
        // here. cairo accepts null for either.
        cairo_destroy(context_);
        cairo_surface_destroy(surface_);
        throw;
    }
}

void PdfWriter::start(const PaperSize& paper, const std::string& creator) {
    surface_ = cairo_pdf_surface_create_for_stream(writeToSink, this, paper.width, paper.height);
    context_ = cairo_create(surface_);
    check();
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, "Informe de payback");
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, creator.c_str());

    cairo_t* cr = context_;
    cairo_set_font_face(cr, font_);
    // The type is sized so that a line's height, ascent and descent, is the
    // line pitch: the frame pieces then meet from one line to the next.
    cairo_set_font_size(cr, 1.0);
    cairo_font_extents_t extents;
    cairo_font_extents(cr, &extents);
    // Measured at size 1, the height is a ratio: if ascent plus descent were 1.2, the size would
    // be 12 / 1.2 = 10.
    fontSize_ = PageGeometry::linePitch / (extents.ascent + extents.descent);
    cairo_set_font_size(cr, fontSize_);
    cairo_font_extents(cr, &extents);
    cairo_text_extents_t cell;
    cairo_text_extents(cr, "M", &cell);
    check();
    // One advance stands for all columns, which holds only for a monospaced font.
    const double lineWidth = cell.x_advance * PrinterLineReader::printerWidth;
    left_ = (paper.width - lineWidth) / 2;
    if (left_ <= 0) {
        throw std::runtime_error("las 80 columnas no caben en el papel");
    }
    // Each page's first baseline sits one ascent below its top.
    ascent_ = extents.ascent;
}

PdfWriter::~PdfWriter() {
    cairo_destroy(context_);
    cairo_surface_destroy(surface_);
}

void PdfWriter::drawPage(const PageText& page) {
    drawLines(page, PageGeometry::topMargin);
    endPage();
}

void PdfWriter::drawLines(const PageText& lines, double top) {
    cairo_t* cr = context_;
    cairo_save(cr);
    // Set anew because others can draw through context() and leave another font in it.
    cairo_set_font_face(cr, font_);
    cairo_set_font_size(cr, fontSize_);
    cairo_set_source_rgb(cr, 0, 0, 0);
    double baseline = top + ascent_;
    for (const std::string& line : lines) {
        // A blank line puts no text in the PDF but still moves the baseline down.
        if (line.find_first_not_of(' ') != std::string::npos) {
            cairo_move_to(cr, left_, baseline);
            cairo_show_text(cr, line.c_str());
        }
        baseline += PageGeometry::linePitch;
    }
    cairo_restore(cr);
}

void PdfWriter::endPage() {
    cairo_show_page(context_);
    ++pages_;
    check();
}

void PdfWriter::finish() {
    // Catches an error left by earlier drawing; the check after the finish catches a failure while
    // the last bytes are written.
    check();
    cairo_surface_finish(surface_);
    check();
}

void PdfWriter::check() {
    cairo_status_t status = cairo_status(context_);
    if (status == CAIRO_STATUS_SUCCESS) {
        status = cairo_surface_status(surface_);
    }
    if (status == CAIRO_STATUS_SUCCESS) {
        return;
    }
    // The sink's failure is looked at first, so it is reported as WriteFailed whatever status
    // cairo gives.
    if (sinkFailed_ || status == CAIRO_STATUS_WRITE_ERROR) {
        throw WriteFailed{};
    }
    if (status == CAIRO_STATUS_NO_MEMORY) {
        throw std::bad_alloc();
    }
    throw std::runtime_error(std::string("cairo: ") + cairo_status_to_string(status));
}
