#pragma once

#include <cairo.h>

// A font of the report found through fontconfig: by default the
// monospaced DejaVu Sans Mono, which has every frame piece and accented
// letter of code page 437, so the report is drawn as text in one font,
// never as pictures; DejaVu Sans for the charts.
class ReportFont {
public:
    static constexpr const char* monospaced = "DejaVu Sans Mono";
    static constexpr const char* proportional = "DejaVu Sans";

    // Throws std::runtime_error if fontconfig knows no such font.
    explicit ReportFont(const char* family = monospaced, const char* style = "Book");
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
