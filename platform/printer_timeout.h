#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// How long a printer may take no byte before it counts as timed out, unless
// PAYBACK_PRINTER_TIMEOUT says otherwise.
inline constexpr std::chrono::milliseconds defaultPrinterTimeout{30000};

// The longest time-out the setting may ask for: a day. A larger value is
// refused rather than cut down, since it is most likely a mistake (a time in
// milliseconds, say).
inline constexpr std::chrono::seconds longestPrinterTimeout{24 * 60 * 60};

// The time-out from the value of PAYBACK_PRINTER_TIMEOUT (null when unset): a
// positive decimal number of seconds, with a fraction if wanted ("30",
// "0.5"), blanks around it allowed, at most a day, rounded up to whole
// milliseconds. Unset, empty or blank gives the default. Anything else (a
// sign, an exponent, a unit, a comma, zero) gives nothing: the setting is
// refused.
std::optional<std::chrono::milliseconds> printerTimeoutFromSetting(const char* value);

// The one line that refuses a bad value, naming the variable and the value.
std::string printerTimeoutRefusal(std::string_view value);
