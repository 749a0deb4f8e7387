#pragma once

#include <charconv>
#include <cstdio>
#include <system_error>

// A double in scientific notation with `precision` digits after the point,
// "d.ddde+dd", rounded from the value's exact decimal expansion ties to even:
// what std::to_chars gives for chars_format::scientific. Made by the C
// library's printf, which converts exactly where this is used (musl), for a
// C++ library that has no floating-point to_chars.
inline std::to_chars_result scientificText(char* first, char* last, double value, int precision) {
    const int room = static_cast<int>(last - first);
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.*e", precision, value);
    if (length < 0 || length >= static_cast<int>(sizeof buffer) || length > room) {
        return {last, std::errc::value_too_large};
    }
    for (int i = 0; i < length; ++i) {
        first[i] = buffer[i];
    }
    return {first + length, std::errc{}};
}
