#pragma once

#include <cairo.h>

// The monospaced font of the report, DejaVu Sans Mono, found through
// fontconfig. It has every frame piece and accented letter of code page
// 437, so the report is drawn as text in one font, never as pictures.
class ReportFont {
public:
    static constexpr const char* family = "DejaVu Sans Mono";

    // Throws std::runtime_error if fontconfig knows no such font.
    ReportFont();
    ~ReportFont();
    ReportFont(const ReportFont&) = delete;
    ReportFont& operator=(const ReportFont&) = delete;

    cairo_font_face_t* face() const { return face_; }

private:
    cairo_font_face_t* face_ = nullptr;
};

// Gives back what cairo and fontconfig keep for the whole process, once no
// font or drawing is left, so that a leak checker sees only real leaks.
void releaseFontCaches();
