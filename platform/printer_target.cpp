#include "platform/printer_target.h"

#include "platform/command_printer_port.h"
#include "platform/file_printer_port.h"

std::unique_ptr<PrinterPort> makePrinterPort(const char* setting, std::chrono::milliseconds timeout)
{
    if (setting == nullptr || *setting == '\0') {
        return std::make_unique<FilePrinterPort>(defaultPrinterFile, timeout);
    }
    if (*setting == '|') {
        return std::make_unique<CommandPrinterPort>(setting + 1, timeout);
    }
    return std::make_unique<FilePrinterPort>(setting, timeout);
}
