#include "platform/web/web_printer_port.h"

#include "platform/web/web_host.h"
#include "report_pdf/page_geometry.h"
#include "report_pdf/page_layout.h"
#include "report_pdf/printer_lines.h"

#include <new>
#include <string>
#include <string_view>

namespace {

// The report's pages as payback-pdf lays them out on A4: lines ended by
// '\n', pages by '\f'. Bytes that are not printer lines give no pages.
std::string pagesText(const std::vector<std::uint8_t>& bytes) {
    PrinterLineReader reader;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!reader.feed(text) || !reader.finish()) {
        return {};
    }
    std::string pages;
    for (const PageText& page : layOutPages(reader.reports(), linesPerPage(a4Paper))) {
        if (!pages.empty()) {
            pages += '\f';
        }
        for (const std::string& line : page) {
            pages += line;
            pages += '\n';
        }
    }
    return pages;
}

}  // namespace

WebPrinterPort::~WebPrinterPort() { handOver(); }

std::uint8_t WebPrinterPort::sendByte(std::uint8_t byte) {
    report_.push_back(byte);
    return 0;
}

std::uint8_t WebPrinterPort::endReport() {
    handOver();
    ++reportsPrinted_;
    return 0;
}

void WebPrinterPort::handOver() noexcept {
    if (report_.empty()) {
        return;
    }
    try {
        web_host::reportPrinted(report_, pagesText(report_));
    } catch (const std::bad_alloc&) {
        // The bytes alone, without their pages.
        web_host::reportPrinted(report_, {});
    }
    report_.clear();
}
