// Checks the default text and the picture fields of arbitrary singles, of the
// extended products 100 x single, and of arbitrary doubles, against printf's
// exact 16-digit rounding.
//
// Input: 4 bytes of a single; optionally 3 bytes that shape one more picture
// (prefix length, field length, suffix length); optionally 8 bytes of a double.

#include "console/number_text.h"
#include "fuzz/fuzz_support.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The magnitude rounded to 16 significant digits by printf, independently of
// the program's own digit generation.
struct Reference {
    char scientific[40]; // "d.ddddddddddddddde+dd"
    double rounded;      // the double nearest to those 16 digits
    int exponent;        // power of ten of the first digit
};

Reference referenceOf(double value) {
    Reference reference{};
    std::snprintf(reference.scientific, sizeof reference.scientific, "%.15e", std::fabs(value));
    reference.rounded = std::strtod(reference.scientific, nullptr);
    reference.exponent = std::atoi(std::strchr(reference.scientific, 'e') + 1);
    return reference;
}

void checkDefaultText(double value, const Reference& reference, const Text& text) {
    require(text.size() >= 3 && text.size() <= 24);
    require(text.front() == ' ' || text.front() == '-');
    require(text.back() == ' ');
    if (value == 0) {
        require(text == " 0 ");
        return;
    }
    require((text.front() == '-') == (value < 0));
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        const char c = text[i];
        require((c >= '0' && c <= '9') || c == '.' || c == 'E' || c == '+' || c == '-');
    }
    // Read back, the text is the value rounded to 16 significant digits.
    const std::string body = text.substr(1, text.size() - 2);
    char* end = nullptr;
    const double parsed = std::strtod(body.c_str(), &end);
    require(end == body.c_str() + body.size());
    require(parsed == reference.rounded);
    // Plain notation from 10^-1 to below 10^16, exponent notation outside.
    const std::size_t exponentMark = body.find('E');
    const bool exponentNotation = exponentMark != std::string::npos;
    require(exponentNotation == (reference.exponent < -1 || reference.exponent > 15));
    if (exponentNotation) {
        require(body.size() == exponentMark + 5);
        require(std::atoi(body.c_str() + exponentMark + 1) == reference.exponent);
    }
    // No zero in front of the point, none at the end of the digits after it.
    require(body.front() != '0');
    const std::size_t point = body.find('.');
    if (point != std::string::npos) {
        const std::size_t digitsEnd = exponentNotation ? exponentMark : body.size();
        require(digitsEnd > point + 1);
        require(body[digitsEnd - 1] != '0');
    }
}

// The whole digits of the 16-digit value rounded half away from zero. Below
// 10^15 the double nearest to the 16 digits never crosses a half, so
// std::round on it rounds the digits themselves; from 10^15 on, the 16 digits
// have no digit after the point, and past 10^16 zeros follow them.
std::string expectedWholeDigits(const Reference& reference) {
    if (reference.exponent < -36) {
        return "0";
    }
    if (reference.exponent <= 15) {
        char digits[40];
        std::snprintf(digits, sizeof digits, "%.0f", std::round(reference.rounded));
        return digits;
    }
    std::string digits(1, reference.scientific[0]);
    digits.append(reference.scientific + 2, 15);
    digits.append(static_cast<std::size_t>(reference.exponent - 15), '0');
    return digits;
}

void checkField(TextView picture, double value, const Reference& reference, const Text& text) {
    const std::size_t fieldStart = picture.find('#');
    const std::size_t fieldEnd = picture.find_first_not_of('#', fieldStart);
    const TextView prefix = picture.substr(0, fieldStart);
    const TextView suffix = fieldEnd == TextView::npos ? TextView() : picture.substr(fieldEnd);
    const std::size_t fieldLength = picture.size() - prefix.size() - suffix.size();

    const bool negative = value < 0 && reference.exponent >= -36;
    const std::string shown = (negative ? "-" : "") + expectedWholeDigits(reference);
    const Text field = formatField(picture, value);
    Text expected(prefix);
    if (shown.size() <= fieldLength) {
        expected.append(fieldLength - shown.size(), ' ').append(shown);
        require(field.size() == picture.size());
    } else {
        // Nothing cut, nothing padded: in a wide field the overflow text can
        // be shorter than the picture.
        expected.append(1, '%').append(text, text.front() == ' ' ? 1 : 0, Text::npos);
    }
    expected.append(suffix);
    require(field == expected);
}

const TextView fixedPictures[] = {
    "###",
    "#######",
    "      \xB3  ###    ",
    "      #######    ",
    "       #######         \xB3",
    "#",
    "################",
};

void checkValue(Working value, TextView extraPicture) {
    const double exact = static_cast<double>(value);
    const Reference reference = referenceOf(exact);
    const Text text = formatNumber(value);
    checkDefaultText(exact, reference, text);
    for (const TextView picture : fixedPictures) {
        checkField(picture, exact, reference, text);
    }
    if (!extraPicture.empty()) {
        checkField(extraPicture, exact, reference, text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    Single single;
    std::memcpy(&single, data, sizeof single);

    std::string extraPicture;
    if (size >= 7) {
        const char literals[] = {' ', '\xB3', 'x'};
        for (int i = 0; i < data[4] % 8; ++i) {
            extraPicture.push_back(literals[i % 3]);
        }
        extraPicture.append(static_cast<std::size_t>(1 + data[5] % 16), '#');
        for (int i = 0; i < data[6] % 8; ++i) {
            extraPicture.push_back(literals[(i + 1) % 3]);
        }
    }

    if (std::isfinite(single)) {
        checkValue(static_cast<Working>(single), extraPicture);
        checkValue(Working(100) * static_cast<Working>(single), extraPicture);
    }
    if (size >= 15) {
        double wide;
        std::memcpy(&wide, data + 7, sizeof wide);
        if (std::isfinite(wide)) {
            checkValue(static_cast<Working>(wide), extraPicture);
        }
    }
    return 0;
}
