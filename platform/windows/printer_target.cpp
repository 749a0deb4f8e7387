// The printer as a file or device appended to, report by report. A command
// ("|command") is not run: its text is taken as a file name.
#include "platform/windows/printer_target.h"

#include "platform/windows/standard_streams.h"

#include <string>

namespace {

class AppendingPrinterPort final : public PrinterPort {
public:
    AppendingPrinterPort(std::wstring path, PrinterNotes& notes) : path_(std::move(path)), notes_(notes) {}
    ~AppendingPrinterPort() override { close(); }
    AppendingPrinterPort(const AppendingPrinterPort&) = delete;
    AppendingPrinterPort& operator=(const AppendingPrinterPort&) = delete;

    std::uint8_t sendByte(std::uint8_t byte) noexcept override {
        if (file_ == INVALID_HANDLE_VALUE) {
            file_ = CreateFileW(path_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file_ == INVALID_HANDLE_VALUE) {
                return fault(PrinterNotes::Trouble::cannotOpen, printer_status::timeOut);
            }
        }
        DWORD written = 0;
        if (!WriteFile(file_, &byte, 1, &written, nullptr) || written != 1) {
            const bool full = GetLastError() == ERROR_DISK_FULL || GetLastError() == ERROR_HANDLE_DISK_FULL;
            return fault(PrinterNotes::Trouble::writeFailed, full ? printer_status::outOfPaper : printer_status::ioError);
        }
        return 0;
    }

    std::uint8_t endReport() noexcept override {
        if (file_ != INVALID_HANDLE_VALUE) {
            ++notes_.reportsPrinted;
        }
        close();
        return 0;
    }

private:
    std::uint8_t fault(PrinterNotes::Trouble trouble, std::uint8_t status) noexcept {
        notes_.trouble = trouble;
        notes_.error = static_cast<int>(GetLastError());
        close();
        return status;
    }

    void close() noexcept {
        if (file_ != INVALID_HANDLE_VALUE) {
            CloseHandle(file_);
            file_ = INVALID_HANDLE_VALUE;
        }
    }

    std::wstring path_;
    PrinterNotes& notes_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
};

}  // namespace

std::unique_ptr<PrinterPort> makePrinterPort(const wchar_t* setting, std::chrono::milliseconds timeout,
                                             const PrinterWaitHooks&, PrinterNotes& notes) {
    notes.timeout = timeout;
    const std::wstring path = setting == nullptr || *setting == L'\0' ? defaultPrinterFile : setting;
    notes.target = utf8OfWide(path);
    return std::make_unique<AppendingPrinterPort>(path, notes);
}

void writePrinterNotes(const PrinterNotes& notes) {
    if (notes.trouble == PrinterNotes::Trouble::none) {
        return;
    }
    const char* what = notes.trouble == PrinterNotes::Trouble::cannotOpen ? "no se pudo abrir" : "no se pudo escribir";
    note("payback: la impresora " + notes.target + ": " + what + ": " +
         systemMessage(static_cast<DWORD>(notes.error)));
}
