#include "platform/printer_timeout.h"

#include <cstdint>
#include <string>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::int64_t millisecondsPerSecond = 1000;

}  // namespace

std::optional<std::chrono::milliseconds> printerTimeoutFromSetting(const char* value) {
    if (value == nullptr) {
        return defaultPrinterTimeout;
    }
    std::string_view text(value);
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    if (text.empty()) {
        return defaultPrinterTimeout;
    }
    // Digits, then a point and more digits; at least one digit in all. The
    // value is worked out in whole thousandths, exactly: no floating point,
    // and a long run of digits cannot overflow, since anything beyond a day
    // is refused as soon as it is seen.
    constexpr std::int64_t longest = longestPrinterTimeout.count() * millisecondsPerSecond;
    std::int64_t wholeSeconds = 0;
    std::size_t i = 0;
    bool digits = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        wholeSeconds = wholeSeconds * 10 + (text[i] - '0');
        if (wholeSeconds * millisecondsPerSecond > longest) {
            return std::nullopt;
        }
        digits = true;
    }
    std::int64_t thousandths = 0;
    bool roundUp = false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        std::int64_t scale = 100;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            const int digit = text[i] - '0';
            if (scale > 0) {
                thousandths += digit * scale;
                scale /= 10;
            } else if (digit != 0) {
                roundUp = true;
            }
            digits = true;
        }
    }
    if (!digits || i != text.size()) {
        return std::nullopt;
    }
    const std::int64_t milliseconds = wholeSeconds * millisecondsPerSecond + thousandths + (roundUp ? 1 : 0);
    if (milliseconds <= 0 || milliseconds > longest) {
        return std::nullopt;
    }
    return std::chrono::milliseconds{milliseconds};
}

std::string printerTimeoutRefusal(std::string_view value) {
    // Control characters would break the line; they are shown as '?'.
    std::string shown(value);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
        }
    }
    return "payback: PAYBACK_PRINTER_TIMEOUT=\"" + shown +
           "\" no vale: debe ser una cantidad de segundos mayor que 0 y hasta " +
           std::to_string(longestPrinterTimeout.count()) + " (24 horas)";
}
