#pragma once

#include "report_pdf/printer_lines.h"

#include <string>
#include <vector>

// The reports laid out as on continuous paper: the lines follow one another
// down the page and go on at the top of the next page when one is full;
// each report starts on a new page. The lines are UTF-8 text, the code page
// 437 glyphs as they look.
using PageText = std::vector<std::string>;

std::vector<PageText> layOutPages(const std::vector<PrintedReport>& reports, std::size_t linesPerPage);

// One printer line in UTF-8.
std::string utf8Line(const PrinterLine& line);
