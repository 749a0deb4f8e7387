/*
 * Turns printer lines into pages of UTF-8 text. PageBuilder collects converted lines in one buffer
 * and passes it to the sink when it is full or the report ends. A line that starts a report first
 * ends the one before, so the caller needs finish() only after the last line. layOutPages runs the
 * same builder over whole reports and keeps the pages.
 */
#include "report_pdf/page_layout.h"

#include "console/cp437.h"

#include <stdexcept>
#include <utility>

std::string utf8Line(const PrinterLine& line) {
    std::string text;
    text.reserve(line.size() * 3);
    for (const char c : line) {
        appendUtf8Glyph(text, static_cast<std::uint8_t>(c));
    }
    return text;
}

PageBuilder::PageBuilder(std::size_t linesPerPage, Sink sink) : linesPerPage_(linesPerPage), sink_(std::move(sink)) {
    if (linesPerPage == 0) {
        throw std::invalid_argument("a page holds at least one line");
    }
    page_.reserve(linesPerPage);
}

void PageBuilder::add(const ReadLine& line) {
    if (line.startsReport) {
        finish();
    }
    inReport_ = true;
    page_.push_back(utf8Line(line.text));
    if (page_.size() == linesPerPage_) {
        endPage();
    }
}

void PageBuilder::finish() {
    // Makes a repeated call harmless, as when layOutPages has already ended a report and the next
    // one's first line calls this again.
    if (!inReport_) {
        return;
    }
    // Empty when the last line just filled a page: 128 lines at 64 a page give two pages, with no
    // blank third.
    if (!page_.empty()) {
        endPage();
    }
    inReport_ = false;
    if (sink_.reportEnded) {
        sink_.reportEnded();
    }
}

void PageBuilder::endPage() {
    sink_.page(page_);
    page_.clear();
}

std::vector<PageText> layOutPages(const std::vector<PrintedReport>& reports, std::size_t linesPerPage) {
    std::vector<PageText> pages;
    PageBuilder builder(linesPerPage, {[&pages](const PageText& page) { pages.push_back(page); }, {}});
    for (const PrintedReport& report : reports) {
        bool first = true;
        for (const PrinterLine& line : report) {
            builder.add({line, first});
            first = false;
        }
        builder.finish();
    }
    return pages;
}
