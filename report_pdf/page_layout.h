#pragma once

#include "report_pdf/printer_lines.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The reports laid out as on continuous paper: the lines follow one another
// down the page and go on at the top of the next page when one is full;
// each report starts on a new page. The lines are UTF-8 text, the code page
// 437 glyphs as they look.
using PageText = std::vector<std::string>;

// Lays the lines out as they are read: each page is handed on as soon as it
// is full or its report ends, so that no more than one page is held.
class PageBuilder {
public:
    struct Sink {
        std::function<void(const PageText&)> page;
        // After the last page of each report.
        std::function<void()> reportEnded;
    };

    // Throws std::invalid_argument if a page holds no line.
    PageBuilder(std::size_t linesPerPage, Sink sink);

    void add(const ReadLine& line);

    // Ends the last report.
    void finish();

private:
    void endPage();

    std::size_t linesPerPage_;
    Sink sink_;
    PageText page_;
    bool inReport_ = false;
};

std::vector<PageText> layOutPages(const std::vector<PrintedReport>& reports, std::size_t linesPerPage);

// One printer line in UTF-8.
std::string utf8Line(const PrinterLine& line);
