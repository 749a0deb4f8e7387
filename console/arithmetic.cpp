#include "console/arithmetic.h"

namespace {

// Halfway between the largest single and 2^128: from here on a value rounds
// to infinity when made a single. A constant, exact as a double: nothing of
// the arithmetic runs before the program has made sure of its memory.
constexpr Working singleOverflowBound = 0x1p128 - 0x1p103;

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
        int digit = 15;
        while (((bits >> digit) & 1U) == 0) {
            --digit;
        }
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

void StatementFaults::storeSingle(Single& target, Working value) {
    if (value.isNaN()) {
        noteFault(RunTimeError::invalidArgument);
        return;
    }
    if (value.magnitude() >= singleOverflowBound) {
        noteFault(RunTimeError::overflow);
        return;
    }
    target = static_cast<Single>(value);
}

void StatementFaults::checkStatement(ProgramPosition position) {
    if (pendingFault_) {
        const RunTimeError fault = *pendingFault_;
        pendingFault_.reset();
        control_.raiseRuntimeError(fault, position);
    }
}

void StatementFaults::noteFault(RunTimeError fault) {
    if (!pendingFault_) {
        pendingFault_ = fault;
    }
}
