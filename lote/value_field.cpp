/*
 * Checks a field's form by hand before any conversion, so that each refusal can say what is wrong.
 * One index moves left to right through sign, digits and exponent, and whatever character it stops
 * on is explained by misplaced. The counts gathered on the way are then held against the limits of
 * number_scan_limits, and only a field that passes them is copied into an InputLine for scanNumber
 * to convert.
 */
#include "lote/value_field.h"

#include "console/input_line.h"
#include "console/number_scan.h"

namespace {

// The limits of the dialogue's number reading: past them it reads 0.
using number_scan_limits::maxDigits;
using number_scan_limits::maxExponent;
using number_scan_limits::maxScale;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSign(char c) { return c == '+' || c == '-'; }
bool isExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

ValueReading refused(std::string problem) { return ValueReading{std::nullopt, std::move(problem)}; }

std::string markName(char mark) { return mark == ',' ? "la coma" : "el punto"; }

// What a character that cannot stand where it stands is, for the message.
std::string misplaced(char c, char decimalMark, bool inExponent) {
    const char otherMark = decimalMark == ',' ? '.' : ',';
    if (c == decimalMark) {
        return inExponent ? "hay una marca decimal en el exponente" : "hay más de una marca decimal";
    }
    if (c == otherMark) {
        return markName(otherMark) + " no es la marca decimal de este archivo, que es " +
               markName(decimalMark) + ", y no se aceptan separadores de miles";
    }
    if (isSign(c)) {
        return "hay un signo fuera de lugar";
    }
    if (c == ' ' || c == '\t') {
        return "hay un espacio en blanco";
    }
    // The first exponent letter after digits is consumed by the caller, so one that arrives here
    // is a second, as in 1E5E2.
    if (isExponentLetter(c)) {
        return "hay más de un exponente";
    }
    return "tiene caracteres que no son de un número";
}

}  // namespace

ValueReading readValueField(std::string_view field, char decimalMark) {
    if (field.empty()) {
        return refused("el campo está vacío");
    }
    if (field.size() > InputLine::capacity) {
        return refused("tiene más de 255 caracteres, más de los que se pueden escribir en el programa");
    }

    std::size_t at = 0;
    if (isSign(field[at])) {
        ++at;
    }
    int digits = 0;
    int fractionDigits = 0;
    bool markSeen = false;
    // Leading zeros and digits after the mark count too; the loop stops at a second mark without
    // consuming it.
    for (; at < field.size(); ++at) {
        const char c = field[at];
        if (isDigit(c)) {
            ++digits;
            fractionDigits += markSeen ? 1 : 0;
        } else if (c == decimalMark && !markSeen) {
            markSeen = true;
        } else {
            break;
        }
    }
    if (digits == 0) {
        // An exponent letter with no digits before it, as in E5, is reported as missing digits.
        if (at < field.size() && !isExponentLetter(field[at])) {
            return refused(misplaced(field[at], decimalMark, false));
        }
        return refused("no tiene cifras");
    }

    bool exponentWritten = false;
    int exponent = 0;
    bool exponentTooLarge = false;
    if (at < field.size() && isExponentLetter(field[at])) {
        exponentWritten = true;
        ++at;
        bool negative = false;
        if (at < field.size() && isSign(field[at])) {
            negative = field[at] == '-';
            ++at;
        }
        int exponentDigits = 0;
        for (; at < field.size() && isDigit(field[at]); ++at) {
            ++exponentDigits;
            // Once past the limit the value stops growing, so a long exponent cannot overflow the
            // int, yet its digits are still consumed so that a stray character after them is
            // found.
            if (!exponentTooLarge) {
                exponent = exponent * 10 + (field[at] - '0');
                exponentTooLarge = exponent > maxExponent;
            }
        }
        if (exponentDigits == 0) {
            if (at < field.size()) {
                return refused(misplaced(field[at], decimalMark, true));
            }
            return refused("al exponente le faltan las cifras");
        }
        exponent = negative ? -exponent : exponent;
    }
    if (at < field.size()) {
        return refused(misplaced(field[at], decimalMark, exponentWritten));
    }

    if (digits > maxDigits) {
        return refused("tiene más de 18 cifras, que el programa leería como 0");
    }
    // The power of ten that applies to the digits read as a whole number: 1,25E3 is 125 with scale
    // 3 - 2 = 1. Without a written exponent the scale is not checked.
    const int scale = exponent - fractionDigits;
    if (exponentTooLarge || (exponentWritten && (scale < -maxScale || scale > maxScale))) {
        return refused("el exponente está fuera del alcance del programa, que lo leería como 0");
    }

    // The digits as they would be typed: with a decimal point.
    InputLine line;
    line.characters.assign(field);
    // At most one mark is left in the field by now.
    for (char& c : line.characters) {
        if (c == decimalMark) {
            c = '.';
        }
    }
    return ValueReading{scanNumber(line), {}};
}
