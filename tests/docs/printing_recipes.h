#pragma once

// The printing recipes that --help, the manual page and the README give,
// word for word; the tests check that the documents hold them and that they
// work.

#include <string_view>

namespace printing_recipes {

// PAYBACK_PRINTER for a CUPS printer: the bytes made UTF-8 for lp.
inline constexpr std::string_view throughCups = "|iconv -f CP437 -t UTF-8 | lp";
// PAYBACK_PRINTER for a PDF of each report.
inline constexpr std::string_view asPdf = "|payback-pdf";
// The spool file read in a terminal.
inline constexpr std::string_view readingTheSpoolFile = "iconv -f CP437 -t UTF-8 payback.prn | less";
// The spool file made a PDF.
inline constexpr std::string_view spoolFileAsPdf = "payback-pdf informes.pdf < payback.prn";

// payback-lote's reports of a whole sheet made one PDF.
inline constexpr std::string_view loteReportsAsPdf =
    "payback-lote --informes edificios.csv | payback-pdf informes.pdf";
// The same with a chart page after each building's report.
inline constexpr std::string_view loteChartsInPdf =
    "payback-lote --informes edificios.csv | payback-pdf --grafico informes.pdf";
// payback-lote's summary, and a chart of each building as files.
inline constexpr std::string_view loteChartFiles =
    "payback-lote --grafico graficos edificios.csv > resultados.csv";

}  // namespace printing_recipes
