#include "console/arithmetic.h"

#include <cmath>

namespace {

// Halfway between the largest single and 2^128: from here on a value rounds
// to infinity when made a single.
const Working singleOverflowBound = std::ldexp(Working{1}, 128) - std::ldexp(Working{1}, 103);

constexpr Working wholeExponentLimit = 65536;

}  // namespace

Working raiseToPower(Working base, Working exponent) {
    if (exponent == 0) {
        return 1;
    }
    if (base == 0 && exponent > 0) {
        return 0;
    }
    const Working magnitude = std::fabs(exponent);
    if (magnitude < wholeExponentLimit && std::trunc(magnitude) == magnitude) {
        const auto bits = static_cast<unsigned>(magnitude);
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
    return std::pow(base, exponent);
}

void StatementFaults::storeSingle(Single& target, Working value) {
    if (std::isnan(value)) {
        noteFault(RunTimeError::invalidArgument);
        return;
    }
    if (std::fabs(value) >= singleOverflowBound) {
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
