/*
 * Asks fontconfig for a font by family and style, accepts the answer only if its family name is
 * exactly the one asked for, and makes a cairo face from it. The fontconfig patterns live only as
 * long as the constructor; the face lasts until the destructor. Each failed check throws, so a
 * finished object holds a face cairo reports as good. The process-wide caches are given back
 * separately, after the last face is gone.
 */
#include "report_pdf/report_font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};

}  // namespace

ReportFont::ReportFont(const char* family, const char* style) {
    // fontconfig answers every request with some font; only one whose family
    // is really DejaVu Sans Mono will do, else the columns and frames would
    // come out in whatever it chose.
    const std::string name = std::string(family) + ":style=" + style;
    std::unique_ptr<FcPattern, PatternDeleter> wanted(FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str())));
    if (!wanted || !FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern)) {
        throw std::runtime_error("fontconfig no responde");
    }
    // Both substitutions must come before FcFontMatch, which expects a completed pattern.
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, PatternDeleter> found(FcFontMatch(nullptr, wanted.get(), &result));
    FcChar8* foundFamily = nullptr;
    // foundFamily points into the found pattern, so it is not freed here. The style is not
    // compared.
    if (!found || result != FcResultMatch ||
        FcPatternGetString(found.get(), FC_FAMILY, 0, &foundFamily) != FcResultMatch ||
        std::strcmp(reinterpret_cast<const char*>(foundFamily), family) != 0) {
        throw std::runtime_error(std::string("no se encuentra la fuente ") + family +
                                 " (en Debian, el paquete fonts-dejavu-core)");
    }
    face_ = cairo_ft_font_face_create_for_pattern(found.get());
    if (cairo_font_face_status(face_) != CAIRO_STATUS_SUCCESS) {
        // The destructor does not run when a constructor throws, so the face is released here.
        cairo_font_face_destroy(face_);
        throw std::runtime_error(std::string("no se puede usar la fuente ") + family);
    }
}

ReportFont::~ReportFont() { cairo_font_face_destroy(face_); }

void releaseFontCaches() {
    // Cairo goes first, as its cached fonts can still hold fontconfig patterns.
    cairo_debug_reset_static_data();
    FcFini();
}
