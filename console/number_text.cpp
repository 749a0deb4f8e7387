#include "console/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace {

constexpr int significantDigits = 16;

// Exponents below this make a field show a plain 0, whatever the sign.
constexpr int smallestFieldExponent = -36;

// A nonzero magnitude rounded to 16 significant digits: digits[0] is not '0'
// and stands for 10^exponent.
struct SixteenDigits {
    char digits[significantDigits];
    int exponent;
};

// Every value the program formats is exactly a double, so the double's exact
// decimal expansion is the value's own; to_chars rounds it ties to even.
SixteenDigits roundToSixteenDigits(double magnitude) {
    // "d.ddddddddddddddde+ddd" is at most 22 characters.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::scientific, significantDigits - 1);
    SixteenDigits rounded{};
    rounded.digits[0] = buffer[0];
    std::memcpy(rounded.digits + 1, buffer + 2, significantDigits - 1);
    // buffer[17] is 'e', buffer[18] the exponent's sign.
    int exponent = 0;
    for (const char* digit = buffer + 19; digit < result.ptr; ++digit) {
        exponent = exponent * 10 + (*digit - '0');
    }
    rounded.exponent = buffer[18] == '-' ? -exponent : exponent;
    return rounded;
}

// Digits after the point end at the last nonzero one; with none, the point goes too.
char* appendFraction(char* out, const char* fraction, int length) {
    while (length > 0 && fraction[length - 1] == '0') {
        --length;
    }
    if (length > 0) {
        *out++ = '.';
        std::memcpy(out, fraction, static_cast<std::size_t>(length));
        out += length;
    }
    return out;
}

char* appendExponent(char* out, int exponent) {
    *out++ = 'E';
    *out++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    *out++ = static_cast<char>('0' + magnitude / 100);
    *out++ = static_cast<char>('0' + magnitude / 10 % 10);
    *out++ = static_cast<char>('0' + magnitude % 10);
    return out;
}

// The body of the default text: plain notation from 10^-1 to below 10^16,
// exponent notation outside.
char* appendBody(char* out, const SixteenDigits& rounded) {
    const int exponent = rounded.exponent;
    if (exponent >= 0 && exponent <= 15) {
        const int wholeLength = exponent + 1;
        std::memcpy(out, rounded.digits, static_cast<std::size_t>(wholeLength));
        return appendFraction(out + wholeLength, rounded.digits + wholeLength,
                              significantDigits - wholeLength);
    }
    if (exponent == -1) {
        return appendFraction(out, rounded.digits, significantDigits);
    }
    *out++ = rounded.digits[0];
    out = appendFraction(out, rounded.digits + 1, significantDigits - 1);
    return appendExponent(out, exponent);
}

Text defaultText(bool negative, const SixteenDigits& rounded) {
    // Sign, 16 digits, point, "E+ddd" and the closing blank: at most 24.
    char buffer[32];
    char* out = buffer;
    *out++ = negative ? '-' : ' ';
    out = appendBody(out, rounded);
    *out++ = ' ';
    return Text(buffer, static_cast<std::size_t>(out - buffer));
}

constexpr TextView zeroText = " 0 ";

struct PictureParts {
    TextView prefix;
    std::size_t fieldLength;
    TextView suffix;
};

// The field is the run of '#' that starts at the first '#'. A picture without
// one has an empty field at its end, so every number overflows it.
PictureParts splitPicture(TextView picture) {
    std::size_t fieldStart = picture.find('#');
    if (fieldStart == TextView::npos) {
        fieldStart = picture.size();
    }
    std::size_t fieldEnd = picture.find_first_not_of('#', fieldStart);
    if (fieldEnd == TextView::npos) {
        fieldEnd = picture.size();
    }
    return {picture.substr(0, fieldStart), fieldEnd - fieldStart, picture.substr(fieldEnd)};
}

// The whole digits of the 16-digit text, rounded half away from zero on the
// first digit after the point. Only called for exponents up to 15, so the
// digits are at most 17 (16 and a carry).
struct WholeDigits {
    char digits[significantDigits + 1];
    int length;
};

WholeDigits roundToWhole(const SixteenDigits& rounded) {
    WholeDigits whole{};
    const int wholeLength = std::clamp(rounded.exponent + 1, 0, significantDigits);
    // Digits below the text's first one, between it and the point, are zeros.
    const bool hasDroppedDigit = rounded.exponent >= -1 && wholeLength < significantDigits;
    const char firstDropped = hasDroppedDigit ? rounded.digits[wholeLength] : '0';
    std::memcpy(whole.digits + 1, rounded.digits, static_cast<std::size_t>(wholeLength));
    whole.digits[0] = '0';
    whole.length = wholeLength + 1;
    if (firstDropped >= '5') {
        int position = wholeLength;
        while (position > 0 && whole.digits[position] == '9') {
            whole.digits[position] = '0';
            --position;
        }
        ++whole.digits[position];
    }
    // Drop the carry place when unused; no digit left means "0".
    if (whole.digits[0] == '0' && whole.length > 1) {
        std::memmove(whole.digits, whole.digits + 1, static_cast<std::size_t>(wholeLength));
        --whole.length;
    }
    return whole;
}

Text overflowField(const PictureParts& parts, const Text& text) {
    const TextView shown = text.front() == ' ' ? TextView(text).substr(1) : TextView(text);
    Text result;
    result.reserve(parts.prefix.size() + 1 + shown.size() + parts.suffix.size());
    result.append(parts.prefix).append(1, '%').append(shown).append(parts.suffix);
    return result;
}

Text fittedField(const PictureParts& parts, bool negative, TextView digits,
                 std::size_t zerosAfter) {
    const std::size_t length = (negative ? 1 : 0) + digits.size() + zerosAfter;
    Text result;
    result.reserve(parts.prefix.size() + parts.fieldLength + parts.suffix.size());
    result.append(parts.prefix).append(parts.fieldLength - length, ' ');
    if (negative) {
        result.push_back('-');
    }
    result.append(digits).append(zerosAfter, '0').append(parts.suffix);
    return result;
}

} // namespace

Text formatNumber(Working value) {
    if (value == 0) {
        return Text(zeroText);
    }
    const double exact = static_cast<double>(value);
    return defaultText(std::signbit(exact), roundToSixteenDigits(std::fabs(exact)));
}

Text formatField(TextView picture, Working value) {
    const PictureParts parts = splitPicture(picture);
    const double exact = static_cast<double>(value);
    if (exact == 0) {
        return fittedField(parts, false, "0", 0);
    }
    const bool negative = std::signbit(exact);
    const SixteenDigits rounded = roundToSixteenDigits(std::fabs(exact));
    if (rounded.exponent < smallestFieldExponent) {
        return fittedField(parts, false, "0", 0);
    }
    const std::size_t signLength = negative ? 1 : 0;
    if (rounded.exponent >= significantDigits) {
        // No digit after the point: the 16 digits and zeros up to the point.
        const auto zeros = static_cast<std::size_t>(rounded.exponent + 1 - significantDigits);
        if (signLength + significantDigits + zeros <= parts.fieldLength) {
            return fittedField(parts, negative, TextView(rounded.digits, significantDigits), zeros);
        }
    } else {
        const WholeDigits whole = roundToWhole(rounded);
        if (signLength + static_cast<std::size_t>(whole.length) <= parts.fieldLength) {
            return fittedField(parts, negative,
                               TextView(whole.digits, static_cast<std::size_t>(whole.length)), 0);
        }
    }
    return overflowField(parts, defaultText(negative, rounded));
}
