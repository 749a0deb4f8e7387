/*
 * Reads one number from the line by moving its read position over the characters as they are used.
 * After leading blanks, an '&' leads to the radix reader and anything else to the decimal one;
 * both end by skipping the separator, so repeated calls walk through a list such as "1, &HFF,
 * 2.5E3". Nothing reports an error: a number that is missing or out of limits gives 0. One that is
 * too large is still read to its end, so its remaining digits are not taken for the next item.
 */
#include "console/number_scan.h"

#include "console/power_of_ten.h"

#include <cstdint>

namespace {

constexpr char blank = ' ';

using number_scan_limits::maxDigits;
using number_scan_limits::maxExponent;
using number_scan_limits::maxScale;

void skipBlanks(InputLine& line) {
    while (!line.atEnd() && line.peek() == blank) {
        ++line.readPosition;
    }
}

// Skips what may follow an item: blanks, one comma and the blanks after it.
void skipSeparator(InputLine& line) {
    // Only one comma goes: in "5,,7" the second stays, and the next call reads an empty item as 0.
    skipBlanks(line);
    if (!line.atEnd() && line.peek() == ',') {
        ++line.readPosition;
        skipBlanks(line);
    }
}

bool atDecimalDigit(const InputLine& line) {
    return !line.atEnd() && line.peek() >= '0' && line.peek() <= '9';
}

// Call only after atDecimalDigit has said yes; neither the end of the line nor the character is
// checked here.
unsigned takeDecimalDigit(InputLine& line) {
    const char digit = line.characters[line.readPosition++];
    return static_cast<unsigned>(digit - '0');
}

// Worth of a radix digit: 0-9, then A-Z in either case as 10-35; 36 for any
// other character, which is no digit in any base.
unsigned radixDigitWorth(char character) {
    if (character >= '0' && character <= '9') {
        return static_cast<unsigned>(character - '0');
    }
    if (character >= 'A' && character <= 'Z') {
        return static_cast<unsigned>(character - 'A') + 10;
    }
    if (character >= 'a' && character <= 'z') {
        return static_cast<unsigned>(character - 'a') + 10;
    }
    return 36;
}

// Without a base letter the number is octal and nothing is skipped: "&17" is 1 * 8 + 7 = 15.
unsigned takeRadixBase(InputLine& line) {
    if (line.atEnd()) {
        return 8;
    }
    switch (line.peek()) {
    case 'H':
    case 'h':
        ++line.readPosition;
        return 16;
    case 'O':
    case 'o':
    case 'Q':
    case 'q':
        ++line.readPosition;
        return 8;
    case 'B':
    case 'b':
        ++line.readPosition;
        return 2;
    default:
        return 8;
    }
}

// The read position stands just after the '&'.
Working scanRadix(InputLine& line) {
    const unsigned base = takeRadixBase(line);
    std::uint32_t bits = 0;
    bool anyDigit = false;
    bool carried = false;
    while (!line.atEnd()) {
        const unsigned worth = radixDigitWorth(line.peek());
        if (worth >= base) {
            break;
        }
        ++line.readPosition;
        anyDigit = true;
        // Past FFFFh the digits are still skipped but no longer added. Before each step bits is at
        // most 65535, so even 65535 * 16 + 15 fits 32 bits.
        if (!carried) {
            bits = bits * base + worth;
            carried = bits > 0xFFFFu;
        }
    }
    skipSeparator(line);
    if (!anyDigit || carried) {
        return 0;
    }
    // The 16 bits are a two's-complement integer: 8000h to FFFFh are negative.
    return static_cast<Working>(static_cast<std::int16_t>(static_cast<std::uint16_t>(bits)));
}

// With no exponent letter the defaults stand: not written, yet valid with value 0, so a plain
// number passes the checks.
struct DecimalExponent {
    bool written = false;
    bool valid = true;
    int value = 0;
};

DecimalExponent takeExponent(InputLine& line) {
    DecimalExponent exponent;
    if (line.atEnd()) {
        return exponent;
    }
    const char letter = line.peek();
    if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd') {
        return exponent;
    }
    ++line.readPosition;
    exponent.written = true;

    bool negative = false;
    if (!line.atEnd() && (line.peek() == '+' || line.peek() == '-')) {
        negative = line.peek() == '-';
        ++line.readPosition;
    }
    bool anyDigit = false;
    bool tooLarge = false;
    while (atDecimalDigit(line)) {
        const unsigned digit = takeDecimalDigit(line);
        anyDigit = true;
        // The value is at most 324 before each step, so it stops at 3249 or less, however many
        // digits follow. Leading zeros do no harm: "E0005" is 5.
        if (!tooLarge) {
            exponent.value = exponent.value * 10 + static_cast<int>(digit);
            tooLarge = exponent.value > maxExponent;
        }
    }
    // A letter without digits, as in "1E" or "1E+", has been read past and makes the whole number
    // 0.
    exponent.valid = anyDigit && !tooLarge;
    if (negative) {
        exponent.value = -exponent.value;
    }
    return exponent;
}

Working scanDecimal(InputLine& line) {
    bool negative = false;
    if (!line.atEnd() && (line.peek() == '+' || line.peek() == '-')) {
        negative = line.peek() == '-';
        ++line.readPosition;
    }

    std::uint64_t mantissa = 0;
    int digitCount = 0;
    int fractionDigits = 0;
    auto takeMantissaDigit = [&] {
        const unsigned digit = takeDecimalDigit(line);
        // Eighteen digits fit 64 bits. Later ones are only counted, which makes the number 0
        // below; leading zeros count as well.
        if (digitCount < maxDigits) {
            mantissa = mantissa * 10 + digit;
        }
        ++digitCount;
    };
    while (atDecimalDigit(line)) {
        takeMantissaDigit();
    }
    bool pointRead = false;
    if (!line.atEnd() && line.peek() == '.') {
        ++line.readPosition;
        pointRead = true;
        while (atDecimalDigit(line)) {
            takeMantissaDigit();
            ++fractionDigits;
        }
    }

    // An exponent letter counts only right after the digits or the point.
    DecimalExponent exponent;
    // Text such as "E5", with neither digit nor point before it, is left unread at the letter.
    if (digitCount > 0 || pointRead) {
        exponent = takeExponent(line);
    }
    skipSeparator(line);

    if (digitCount == 0 || digitCount > maxDigits || !exponent.valid) {
        return 0;
    }
    // The digits were gathered as one integer, so the scale puts the point back: "12.5E3" is 125
    // with scale 3 - 1 = 2, giving 12500.
    const int scale = exponent.value - fractionDigits;
    // The exponent can be within its own limit and the scale not: "1.5E-306" has scale -307 and
    // reads as 0. Without an exponent the scale is never below -18.
    if (exponent.written && (scale < -maxScale || scale > maxScale)) {
        return 0;
    }
    const Working signedMantissa =
        negative ? -static_cast<Working>(mantissa) : static_cast<Working>(mantissa);
    // powerOfTen takes no negative exponent, so a negative scale divides: "2.5" is 25 / 10. Up to
    // 10^18 the divisor is exact, which a power such as 0.1 could not be.
    return scale >= 0 ? signedMantissa * powerOfTen(scale) : signedMantissa / powerOfTen(-scale);
}

} // namespace

Working scanNumber(InputLine& line) {
    skipBlanks(line);
    if (!line.atEnd() && line.peek() == '&') {
        ++line.readPosition;
        return scanRadix(line);
    }
    return scanDecimal(line);
}
