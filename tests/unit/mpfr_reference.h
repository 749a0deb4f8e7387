#pragma once

// Reference values worked out with MPFR at a much higher precision than the
// working one, then rounded once to 64 bits: a check on the program's own
// steps that does not share their code.

#include "console/working.h"

#include <mpfr.h>

#include <cstdint>

constexpr mpfr_prec_t referenceBits = 256;

// Exact: a working value is the sum of the double nearest to it and a double remainder.
inline void setReference(mpfr_ptr target, const Working& value) {
    const double nearest = static_cast<double>(value);
    mpfr_set_d(target, nearest, MPFR_RNDN);
    mpfr_add_d(target, target, static_cast<double>(value - Working(nearest)), MPFR_RNDN);
}

// A nonzero, normal reference value rounded once to the working precision.
inline Working roundedToWorking(mpfr_srcptr reference) {
    mpfr_t rounded;
    mpfr_init2(rounded, 64);
    mpfr_set(rounded, reference, MPFR_RNDN);
    const long exponent = mpfr_get_exp(rounded);
    mpfr_mul_2si(rounded, rounded, 64 - exponent, MPFR_RNDN);
    const auto significand = static_cast<std::uint64_t>(mpfr_get_uj(rounded, MPFR_RNDN));
    const bool negative = mpfr_sgn(rounded) < 0;
    mpfr_clear(rounded);
    const Working magnitude = scaleByPowerOfTwo(Working(static_cast<unsigned long long>(significand)),
                                                static_cast<int>(exponent - 64));
    return negative ? -magnitude : magnitude;
}

// 2^exponent, rounded once to 64 bits.
inline Working referenceExp2(const Working& exponent) {
    mpfr_t x;
    mpfr_init2(x, referenceBits);
    setReference(x, exponent);
    mpfr_exp2(x, x, MPFR_RNDN);
    const Working result = roundedToWorking(x);
    mpfr_clear(x);
    return result;
}
