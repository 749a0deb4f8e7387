#include "console/working.h"

#include <gmp.h>
#include <mpfr.h>

#include <bit>
#include <cstdint>

namespace {

constexpr mpfr_prec_t workingBits = 64;

// MPFR writes a value as 0.1bbb… × 2^e. The largest x87 value lies just
// below 2^16384, and its least subnormal is 2^-16445 = 0.1 × 2^-16444; with
// these bounds mpfr_subnormalize rounds as the x87 format does.
constexpr mpfr_exp_t workingLeastExponent = -16444;
constexpr mpfr_exp_t workingGreatestExponent = 16384;

static_assert(GMP_NAIL_BITS == 0, "the significand is copied limb by limb");
static_assert(GMP_NUMB_BITS == 64 || GMP_NUMB_BITS == 32, "one 64-bit or two 32-bit limbs");
constexpr int limbCount = workingBits / GMP_NUMB_BITS;

// MPFR's exponent range is one setting for the whole thread; the program has
// one thread, and every MPFR step here is preceded by this.
void useWorkingRange() {
    static const bool set = [] {
        mpfr_set_emin(workingLeastExponent);
        mpfr_set_emax(workingGreatestExponent);
        return true;
    }();
    static_cast<void>(set);
}

// A 64-bit MPFR number whose significand lives in the object itself: no
// allocation, nothing to clear.
class MpfrNumber {
public:
    MpfrNumber() {
        (mpfr_custom_init)(limbs_, workingBits);
        (mpfr_custom_init_set)(number_, MPFR_ZERO_KIND, 0, workingBits, limbs_);
    }
    MpfrNumber(const MpfrNumber&) = delete;
    MpfrNumber& operator=(const MpfrNumber&) = delete;

    mpfr_ptr get() { return number_; }

    // Rounds what an MPFR function left at 64 bits once more into the
    // subnormal range where it lies there; `ternary` is that function's
    // result, so the two steps round as one.
    void finish(int ternary) { mpfr_subnormalize(number_, ternary, MPFR_RNDN); }

#if PAYBACK_WORKING_LONG_DOUBLE
    explicit MpfrNumber(const Working& value) : MpfrNumber() {
        mpfr_set_ld(number_, value.longDouble(), MPFR_RNDN);
    }
    Working value() { return Working::fromLongDouble(mpfr_get_ld(number_, MPFR_RNDN)); }
#else
    explicit MpfrNumber(const Working& value) {
        (mpfr_custom_init)(limbs_, workingBits);
        const std::uint64_t significand = value.significand();
        if constexpr (limbCount == 1) {
            limbs_[0] = static_cast<mp_limb_t>(significand);
        } else {
            limbs_[0] = static_cast<mp_limb_t>(significand & 0xFFFFFFFFu);
            limbs_[limbCount - 1] = static_cast<mp_limb_t>(significand >> 32);
        }
        int kind = MPFR_NAN_KIND;
        switch (value.kind()) {
        case Working::Kind::zero:
            kind = MPFR_ZERO_KIND;
            break;
        case Working::Kind::regular:
            kind = MPFR_REGULAR_KIND;
            break;
        case Working::Kind::infinite:
            kind = MPFR_INF_KIND;
            break;
        case Working::Kind::notANumber:
            break;
        }
        if (value.isNegative()) {
            kind = -kind;
        }
        (mpfr_custom_init_set)(number_, kind, value.exponent(), workingBits, limbs_);
    }

    Working value() {
        const int kind = (mpfr_custom_get_kind)(number_);
        const bool negative = kind < 0;
        switch (negative ? -kind : kind) {
        case MPFR_ZERO_KIND:
            return Working::fromParts(Working::Kind::zero, negative, 0, 0);
        case MPFR_INF_KIND:
            return Working::fromParts(Working::Kind::infinite, negative, 0, 0);
        case MPFR_REGULAR_KIND:
            break;
        default:
            return Working::notANumber();
        }
        std::uint64_t significand = 0;
        if constexpr (limbCount == 1) {
            significand = limbs_[0];
        } else {
            significand = (std::uint64_t{limbs_[limbCount - 1]} << 32) | limbs_[0];
        }
        return Working::fromParts(Working::Kind::regular, negative, significand,
                                  static_cast<std::int32_t>((mpfr_custom_get_exp)(number_)));
    }
#endif

private:
    mp_limb_t limbs_[limbCount];
    mpfr_t number_;
};

using UnaryStep = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using BinaryStep = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

Working unary(UnaryStep step, const Working& operand) {
    useWorkingRange();
    MpfrNumber input(operand);
    MpfrNumber result;
    result.finish(step(result.get(), input.get(), MPFR_RNDN));
    return result.value();
}

Working binary(BinaryStep step, const Working& left, const Working& right) {
    useWorkingRange();
    MpfrNumber leftInput(left);
    MpfrNumber rightInput(right);
    MpfrNumber result;
    result.finish(step(result.get(), leftInput.get(), rightInput.get(), MPFR_RNDN));
    return result.value();
}

} // namespace

Working scaleByPowerOfTwo(const Working& value, int power) {
    useWorkingRange();
    MpfrNumber input(value);
    MpfrNumber result;
    result.finish(mpfr_mul_2si(result.get(), input.get(), power, MPFR_RNDN));
    return result.value();
}

Working correctlyRoundedExp2(const Working& exponent) {
    return unary(mpfr_exp2, exponent);
}

Working correctlyRoundedLog2(const Working& value) {
    return unary(mpfr_log2, value);
}

Working correctlyRoundedPower(const Working& base, const Working& exponent) {
    return binary(mpfr_pow, base, exponent);
}

#if !PAYBACK_WORKING_LONG_DOUBLE

Working operator+(const Working& left, const Working& right) {
    return binary(mpfr_add, left, right);
}

Working operator-(const Working& left, const Working& right) {
    return binary(mpfr_sub, left, right);
}

Working operator*(const Working& left, const Working& right) {
    return binary(mpfr_mul, left, right);
}

Working operator/(const Working& left, const Working& right) {
    return binary(mpfr_div, left, right);
}

Working::operator float() const {
    useWorkingRange();
    MpfrNumber number(*this);
    return mpfr_get_flt(number.get(), MPFR_RNDN);
}

Working::operator double() const {
    // Most values the program converts are doubles exactly (every single,
    // and 100 × a single): those take their bits without a library call.
    constexpr int leastNormalExponent = -1021;  // 2^-1022 = 0.1 × 2^-1021
    constexpr int greatestExponent = 1024;
    constexpr std::uint64_t droppedBits = (std::uint64_t{1} << 11) - 1;
    if (kind_ == Kind::zero) {
        return negative_ ? -0.0 : 0.0;
    }
    if (kind_ == Kind::regular && (significand_ & droppedBits) == 0 &&
        exponent_ >= leastNormalExponent && exponent_ <= greatestExponent) {
        const std::uint64_t fraction = (significand_ >> 11) & ((std::uint64_t{1} << 52) - 1);
        const auto biased = static_cast<std::uint64_t>(exponent_ + 1022);
        return std::bit_cast<double>((negative_ ? std::uint64_t{1} << 63 : 0) | (biased << 52) | fraction);
    }
    useWorkingRange();
    MpfrNumber number(*this);
    return mpfr_get_d(number.get(), MPFR_RNDN);
}

#endif
