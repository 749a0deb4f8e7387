#pragma once

#include <optional>
#include <string>
#include <string_view>

// The one line that refuses a value of PAYBACK_PRINTER at start, when the
// value cannot name a printer: "|" followed by nothing but blanks runs no
// command at all. Nothing for a value that may be used.
std::optional<std::string> printerSettingRefusal(std::string_view setting);
