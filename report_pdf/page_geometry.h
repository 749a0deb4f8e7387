#pragma once

#include <cstddef>
#include <string_view>

// The paper and where the lines stand on it, in PostScript points (1/72 inch).
struct PaperSize {
    std::string_view name;
    double width;
    double height;
};

inline constexpr PaperSize a4Paper{"A4", 595.2756, 841.8898};
inline constexpr PaperSize letterPaper{"Letter", 612.0, 792.0};

// Six lines to the inch, as a line printer prints, in type as tall as the
// line (about 10.3 points of DejaVu Sans Mono): 80 columns then take about
// 6.9 inches, which A4 and US Letter both hold with room to spare.
struct PageGeometry {
    static constexpr double linePitch = 12.0;
    static constexpr double topMargin = 36.0;
    static constexpr double bottomMargin = 36.0;
};

// How many lines one page holds.
constexpr std::size_t linesPerPage(const PaperSize& paper) {
    const double room = paper.height - PageGeometry::topMargin - PageGeometry::bottomMargin;
    return static_cast<std::size_t>(room / PageGeometry::linePitch);
}
