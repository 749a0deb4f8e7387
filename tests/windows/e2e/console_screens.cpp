/*
 * Builds the options the console checks start payback.exe with; the printer variant goes through
 * the general one, adding a single environment setting.
 */
#include "console_screens.h"

namespace console_e2e {

SessionOptions paybackOptions(std::map<std::wstring, std::optional<std::wstring>> environment) {
    return {.program = windowsPath(PAYBACK_EXE), .environment = std::move(environment), .errorOutputApart = true};
}

SessionOptions withPrinterFile(const ConsoleSession& session, std::string_view name) {
    return paybackOptions({{L"PAYBACK_PRINTER", session.workPath(name).wstring()}});
}

}  // namespace console_e2e
