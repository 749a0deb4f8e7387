#include "report_pdf/page_layout.h"

#include "platform/cp437.h"

#include <algorithm>
#include <stdexcept>

std::string utf8Line(const PrinterLine& line) {
    std::string text;
    text.reserve(line.size() * 3);
    for (const char c : line) {
        appendUtf8Glyph(text, static_cast<std::uint8_t>(c));
    }
    return text;
}

std::vector<PageText> layOutPages(const std::vector<PrintedReport>& reports, std::size_t linesPerPage) {
    if (linesPerPage == 0) {
        throw std::invalid_argument("a page holds at least one line");
    }
    std::vector<PageText> pages;
    for (const PrintedReport& report : reports) {
        for (std::size_t first = 0; first < report.size(); first += linesPerPage) {
            const std::size_t end = std::min(report.size(), first + linesPerPage);
            PageText& page = pages.emplace_back();
            page.reserve(end - first);
            for (std::size_t i = first; i < end; ++i) {
                page.push_back(utf8Line(report[i]));
            }
        }
    }
    return pages;
}
