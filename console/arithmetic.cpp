/*
 * Computes powers by repeated squaring for whole exponents below the limit, and hands the others
 * to correctlyRoundedPower.
 */
#include "console/arithmetic.h"

namespace {

constexpr Working wholeExponentLimit = 65536;

}  // namespace

Working raiseToPower(Working base, Working exponent) {
    if (exponent == 0) {
        return 1;
    }
    if (base == 0 && exponent > 0) {
        return 0;
    }
    const Working magnitude = exponent.magnitude();
    if (magnitude < wholeExponentLimit && magnitude.isWhole()) {
        // Exact: a whole number below 2^16.
        const auto bits = static_cast<unsigned>(static_cast<double>(magnitude));
        // Finds the highest set bit; exponent 0 has returned already, so there is one.
        int digit = 15;
        while (((bits >> digit) & 1U) == 0) {
            --digit;
        }
        // Exponent 13 is 1101 in binary: acc goes from base to its powers 3, 6 and 13.
        Working acc = base;
        for (--digit; digit >= 0; --digit) {
            acc = acc * acc;
            if ((bits >> digit) & 1U) {
                acc = acc * base;
            }
        }
        return exponent < 0 ? Working{1} / acc : acc;
    }
    // Exponents the program never forms: fractional or very large ones.
    return correctlyRoundedPower(base, exponent);
}
