#pragma once

// payback.exe in a console: how the Windows checks start it. The checks of
// its screens are those of every system (program_screens.h).

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "console_session.h"
#include "program_screens.h"

namespace console_e2e {

// The program under test, with the printer setting given (an empty
// optional leaves it unset) and its standard error apart.
SessionOptions paybackOptions(std::map<std::wstring, std::optional<std::wstring>> environment = {});
// PAYBACK_PRINTER set to a file of the session's work folder.
SessionOptions withPrinterFile(const ConsoleSession& session, std::string_view name = "printed.prn");

}  // namespace console_e2e
