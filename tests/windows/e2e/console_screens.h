#pragma once

// payback.exe in a console: how the Windows checks start it, and the break
// key as a key event. The checks of its screens are those of every system
// (program_screens.h).

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "console_session.h"
#include "program_screens.h"

namespace console_e2e {

using e2e::allCellsAfterTheEndAre;
using e2e::allCellsAre;
using e2e::answerQuestion;
using e2e::cellsAre;
using e2e::cursorAfterTheEnd;
using e2e::endedShowing;
using e2e::enterValues;
using e2e::PcColours;
using e2e::Screen;
using e2e::screenIs;
using e2e::typeAtPrompt;
using e2e::waitForScreen;

// The program under test, with the printer setting given (an empty
// optional leaves it unset) and its standard error apart.
SessionOptions paybackOptions(std::map<std::wstring, std::optional<std::wstring>> environment = {});
// PAYBACK_PRINTER set to a file of the session's work folder.
SessionOptions withPrinterFile(const ConsoleSession& session, std::string_view name = "printed.prn");

// The Ctrl+\ key: the break, read from the keyboard.
inline constexpr Key breakKey = keys::ctrlBackslash;

}  // namespace console_e2e
