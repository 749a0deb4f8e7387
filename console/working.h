#pragma once

// The working precision: a 64-bit significand, the exponent range of the x87
// double-extended format with its subnormals, every operation rounded to
// nearest with ties to even. Where long double is that very format it does
// the work (the fast path); elsewhere, or when PAYBACK_WORKING_MPFR is set,
// GNU MPFR at 64 bits with that exponent range and subnormals emulated. Both
// give the same bits for every operation.

#include <bit>
#include <cfloat>
#include <compare>
#include <cstdint>

#if defined(PAYBACK_WORKING_MPFR) && PAYBACK_WORKING_MPFR
#define PAYBACK_WORKING_LONG_DOUBLE 0
#elif LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && LDBL_MIN_EXP == -16381
#define PAYBACK_WORKING_LONG_DOUBLE 1
#else
#define PAYBACK_WORKING_LONG_DOUBLE 0
#endif

#if PAYBACK_WORKING_LONG_DOUBLE
#include <cmath>
#include <limits>
#endif

class Working;

// value × 2^power: exact unless the result leaves the normal range, then
// rounded once like any other operation.
Working scaleByPowerOfTwo(const Working& value, int power);
// 2^exponent, correctly rounded.
Working correctlyRoundedExp2(const Working& exponent);
// log2(value), correctly rounded; value is positive.
Working correctlyRoundedLog2(const Working& value);
// base^exponent, correctly rounded (IEEE pow's special cases).
Working correctlyRoundedPower(const Working& base, const Working& exponent);

#if PAYBACK_WORKING_LONG_DOUBLE

class Working {
public:
    constexpr Working() = default;
    constexpr Working(int value) : value_(value) {}
    constexpr Working(long value) : value_(static_cast<long double>(value)) {}
    constexpr Working(long long value) : value_(static_cast<long double>(value)) {}
    constexpr Working(unsigned value) : value_(value) {}
    constexpr Working(unsigned long value) : value_(static_cast<long double>(value)) {}
    constexpr Working(unsigned long long value) : value_(static_cast<long double>(value)) {}
    constexpr Working(float value) : value_(value) {}
    constexpr Working(double value) : value_(value) {}

    static constexpr Working infinity() {
        return fromLongDouble(std::numeric_limits<long double>::infinity());
    }
    static constexpr Working notANumber() {
        return fromLongDouble(std::numeric_limits<long double>::quiet_NaN());
    }

    // Rounded once to the nearest single or double, ties to even.
    explicit operator float() const { return static_cast<float>(value_); }
    explicit operator double() const { return static_cast<double>(value_); }

    bool isNaN() const { return std::isnan(value_); }
    bool isFinite() const { return std::isfinite(value_); }
    // The sign bit: also set for a negative zero.
    bool isNegative() const { return std::signbit(value_); }
    bool isWhole() const { return std::isfinite(value_) && std::trunc(value_) == value_; }
    Working magnitude() const { return fromLongDouble(std::fabs(value_)); }

    constexpr Working operator-() const { return fromLongDouble(-value_); }

    friend constexpr bool operator==(const Working& left, const Working& right) {
        return left.value_ == right.value_;
    }
    friend constexpr std::partial_ordering operator<=>(const Working& left, const Working& right) {
        return left.value_ <=> right.value_;
    }

    // Each rounds once, to nearest with ties to even.
    friend Working operator+(const Working& left, const Working& right) {
        return fromLongDouble(left.value_ + right.value_);
    }
    friend Working operator-(const Working& left, const Working& right) {
        return fromLongDouble(left.value_ - right.value_);
    }
    friend Working operator*(const Working& left, const Working& right) {
        return fromLongDouble(left.value_ * right.value_);
    }
    friend Working operator/(const Working& left, const Working& right) {
        return fromLongDouble(left.value_ / right.value_);
    }

    // The fast path's own value, for the few steps that hand it to MPFR.
    constexpr long double longDouble() const { return value_; }
    static constexpr Working fromLongDouble(long double value) {
        Working working;
        working.value_ = value;
        return working;
    }

private:
    long double value_ = 0;
};

#else

// The value in the shape MPFR's custom interface takes it: a kind, a sign, a
// 64-bit significand with its leading bit set and an exponent, the value
// being significand × 2^(exponent − 64). Plain data, so that building one
// from a number needs no library call and copying one costs nothing.
class Working {
public:
    enum class Kind : std::uint8_t { zero, regular, infinite, notANumber };

    constexpr Working() = default;
    constexpr Working(int value) : Working(static_cast<long long>(value)) {}
    constexpr Working(long value) : Working(static_cast<long long>(value)) {}
    constexpr Working(long long value)
        : Working(value < 0, value < 0 ? 0 - static_cast<unsigned long long>(value)
                                       : static_cast<unsigned long long>(value)) {}
    constexpr Working(unsigned value) : Working(false, static_cast<unsigned long long>(value)) {}
    constexpr Working(unsigned long value) : Working(false, static_cast<unsigned long long>(value)) {}
    constexpr Working(unsigned long long value) : Working(false, value) {}
    constexpr Working(float value) : Working(static_cast<double>(value)) {}
    constexpr Working(double value) { setFromDouble(value); }

    static constexpr Working infinity() { return fromParts(Kind::infinite, false, 0, 0); }
    static constexpr Working notANumber() { return fromParts(Kind::notANumber, false, 0, 0); }

    // Rounded once to the nearest single or double, ties to even.
    explicit operator float() const;
    explicit operator double() const;

    constexpr bool isNaN() const { return kind_ == Kind::notANumber; }
    constexpr bool isFinite() const { return kind_ == Kind::zero || kind_ == Kind::regular; }
    constexpr bool isNegative() const { return negative_ && kind_ != Kind::notANumber; }
    constexpr bool isWhole() const {
        if (kind_ == Kind::zero) {
            return true;
        }
        if (kind_ != Kind::regular || exponent_ <= 0) {
            return false;
        }
        return exponent_ >= 64 || (significand_ << exponent_) == 0;
    }
    constexpr Working magnitude() const {
        Working result = *this;
        result.negative_ = false;
        return result;
    }

    constexpr Working operator-() const {
        Working result = *this;
        result.negative_ = !negative_;
        return result;
    }

    friend constexpr bool operator==(const Working& left, const Working& right) {
        return compare(left, right) == std::partial_ordering::equivalent;
    }
    friend constexpr std::partial_ordering operator<=>(const Working& left, const Working& right) {
        return compare(left, right);
    }

    // Each rounds once, to nearest with ties to even.
    friend Working operator+(const Working& left, const Working& right);
    friend Working operator-(const Working& left, const Working& right);
    friend Working operator*(const Working& left, const Working& right);
    friend Working operator/(const Working& left, const Working& right);

    constexpr Kind kind() const { return kind_; }
    constexpr std::uint64_t significand() const { return significand_; }
    constexpr std::int32_t exponent() const { return exponent_; }
    static constexpr Working fromParts(Kind kind, bool negative, std::uint64_t significand,
                                       std::int32_t exponent) {
        Working working;
        working.kind_ = kind;
        working.negative_ = negative;
        working.significand_ = significand;
        working.exponent_ = exponent;
        return working;
    }

private:
    constexpr Working(bool negative, unsigned long long magnitude) {
        negative_ = negative;
        if (magnitude == 0) {
            return;
        }
        // Every whole number of up to 64 bits is exact.
        const int leadingZeros = std::countl_zero(static_cast<std::uint64_t>(magnitude));
        kind_ = Kind::regular;
        significand_ = static_cast<std::uint64_t>(magnitude) << leadingZeros;
        exponent_ = 64 - leadingZeros;
    }

    // Every double is exact in the working precision.
    constexpr void setFromDouble(double value) {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        negative_ = (bits >> 63) != 0;
        const auto biased = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
        const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
        if (biased == 0x7FF) {
            kind_ = fraction == 0 ? Kind::infinite : Kind::notANumber;
            return;
        }
        if (biased == 0) {
            if (fraction == 0) {
                return;
            }
            // A subnormal double: fraction × 2^-1074.
            const int leadingZeros = std::countl_zero(fraction);
            kind_ = Kind::regular;
            significand_ = fraction << leadingZeros;
            exponent_ = 64 - leadingZeros - 1074;
            return;
        }
        kind_ = Kind::regular;
        significand_ = ((std::uint64_t{1} << 52) | fraction) << 11;
        exponent_ = biased - 1022;
    }

    // Order of the magnitudes of two values that are not NaN.
    static constexpr std::partial_ordering compareMagnitudes(const Working& left,
                                                             const Working& right) {
        auto rank = [](Kind kind) { return kind == Kind::zero ? 0 : kind == Kind::regular ? 1 : 2; };
        if (rank(left.kind_) != rank(right.kind_)) {
            return rank(left.kind_) <=> rank(right.kind_);
        }
        if (left.kind_ != Kind::regular) {
            return std::partial_ordering::equivalent;
        }
        if (left.exponent_ != right.exponent_) {
            return left.exponent_ <=> right.exponent_;
        }
        return left.significand_ <=> right.significand_;
    }

    static constexpr std::partial_ordering compare(const Working& left, const Working& right) {
        if (left.isNaN() || right.isNaN()) {
            return std::partial_ordering::unordered;
        }
        // Both zeros are one value.
        auto sign = [](const Working& value) {
            return value.kind_ == Kind::zero ? 0 : value.negative_ ? -1 : 1;
        };
        const int leftSign = sign(left);
        const int rightSign = sign(right);
        if (leftSign != rightSign) {
            return leftSign <=> rightSign;
        }
        if (leftSign == 0) {
            return std::partial_ordering::equivalent;
        }
        return leftSign > 0 ? compareMagnitudes(left, right) : compareMagnitudes(right, left);
    }

    std::uint64_t significand_ = 0;
    std::int32_t exponent_ = 0;
    Kind kind_ = Kind::zero;
    bool negative_ = false;
};

#endif
