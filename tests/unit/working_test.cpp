/*
 * Checks the Working number type: 64 significant bits, the x87 exponent range and ties rounded to
 * even. The first tests use values worked out by hand at the edges of rounding and range. The
 * later ones draw random operands, round them into the format with MPFR, carry them over with
 * fromReference and compare each result with MPFR's. Where the build condition holds, a last test
 * compares with the processor's own long double.
 */
#include "console/working.h"
#include "working_print.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

Working twoTo(int power) { return scaleByPowerOfTwo(1, power); }

// significand × 2^power, exactly.
Working exactly(unsigned long long significand, int power) {
    return scaleByPowerOfTwo(Working(significand), power);
}

TEST(Working, HasSixtyFourSignificantBitsAndRoundsTiesToEven) {
    const Working one = 1;
    // Just above 1, neighbouring values are 2^-63 apart, so this is the smallest step up and half
    // of it, on the next line, is a tie.
    EXPECT_NE(one + twoTo(-63), one);
    EXPECT_EQ(one + twoTo(-64), one) << "a tie goes to the even neighbour, 1";
    // 1 + 2^-63 has an odd last bit, so the added half step goes up to 1 + 2^-62, not back down.
    EXPECT_EQ(one + twoTo(-63) + twoTo(-64), one + twoTo(-62)) << "a tie goes to the even neighbour, up";
    // 3 × 2^-65 is three quarters of a step of 2^-63, which rounds up to a whole one.
    EXPECT_EQ(one + exactly(3, -65), one + twoTo(-63));
    // Below 1 the steps are half as large, 2^-64, so 2^-65 is the tie there.
    EXPECT_EQ(one - twoTo(-65), one) << "a tie just below 1";
    // All 64 bits are ones, so adding 1 carries through the whole significand into the next power
    // of two.
    EXPECT_EQ(Working(0xFFFFFFFFFFFFFFFFull) + Working(1), twoTo(64));
    EXPECT_EQ(Working(0xFFFFFFFFFFFFFFFFull) - Working(0xFFFFFFFFFFFFFFFEull), Working(1));
    // 1/3 rounds up to (2^65 + 1)/3 × 2^-65. Three times that is 1 + 2^-65, a quarter of a step
    // above 1, which rounds back to 1.
    EXPECT_EQ(Working(1) / Working(3) * Working(3), one);
    // Ten times the numerator is 36028797018963970, which is 2 more than 2^55, and 2 / 2^55 is
    // 2^-54. The product fits in 64 bits, so nothing is rounded.
    EXPECT_EQ(Working(10) * Working(0.1), one + twoTo(-54)) << "the double 0.1 is 3602879701896397 / 2^55";
}

TEST(Working, HasTheExponentRangeAndSubnormalsOfTheX87Format) {
    // (2^64 - 1) × 2^16320, one step of 2^16320 below 2^16384. Half a step more is a tie whose
    // even neighbour is out of range; a quarter of a step falls back.
    const Working largest = exactly(0xFFFFFFFFFFFFFFFFull, 16320);
    EXPECT_TRUE(largest.isFinite());
    EXPECT_FALSE((largest * Working(2)).isFinite());
    EXPECT_FALSE((largest + exactly(1, 16319)).isFinite()) << "the tie above the largest goes to infinity";
    EXPECT_EQ(largest + exactly(1, 16318), largest);

    const Working leastNormal = twoTo(-16382);
    // The subnormals go 63 bits below the least normal: -16382 - 63 = -16445. All of them are
    // multiples of this value, the unit in the messages below.
    const Working leastSubnormal = twoTo(-16445);
    EXPECT_GT(leastSubnormal, Working(0));
    EXPECT_EQ(leastSubnormal / Working(2), Working(0)) << "half the least subnormal is a tie, to 0";
    EXPECT_EQ(leastSubnormal * Working(1.5), twoTo(-16444)) << "one and a half units: the even two";
    EXPECT_EQ(leastSubnormal * Working(2.5), twoTo(-16444)) << "two and a half units: the even two";
    EXPECT_EQ(leastSubnormal * Working(3) / Working(2), twoTo(-16444));
    EXPECT_EQ(leastNormal / Working(2) * Working(2), leastNormal) << "halving a normal is exact";
    // A subnormal keeps fewer bits: 2^-16383 holds 62 of them.
    const Working halfLeastNormal = twoTo(-16383);
    EXPECT_EQ(halfLeastNormal + exactly(1, -16446), halfLeastNormal) << "a tie at the last subnormal bit";
    EXPECT_EQ(halfLeastNormal + exactly(3, -16446), halfLeastNormal + twoTo(-16444));
    EXPECT_FALSE(Working::infinity().isFinite());
    EXPECT_TRUE(Working::notANumber().isNaN());
}

TEST(Working, ConvertsToSinglesAndDoublesRoundingOnceTiesToEven) {
    EXPECT_EQ(static_cast<float>(Working(1) + twoTo(-24)), 1.0f);
    // A single's steps above 1 are 2^-23, so 3 × 2^-24 is one and a half steps; the tie goes to
    // two, 2^-22.
    EXPECT_EQ(static_cast<float>(Working(1) + exactly(3, -24)), 1.0f + 0x1p-22f);
    // Going through a double first would lose the 2^-63 and leave a plain tie, giving 1. The
    // conversion must round straight from the 64 bits.
    EXPECT_EQ(static_cast<float>(Working(1) + twoTo(-24) + twoTo(-63)), 1.0f + 0x1p-23f)
        << "a bit far below the tie decides it";
    // The least single subnormal is 2^-149, so this is half of it and ties to 0; the next line
    // adds a bit that lifts it over the tie.
    EXPECT_EQ(static_cast<float>(twoTo(-150)), 0.0f);
    EXPECT_EQ(static_cast<float>(twoTo(-150) + twoTo(-200)), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(static_cast<float>(exactly(3, -150)), 2 * std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(static_cast<float>(-exactly(5, -150)), -2 * std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(static_cast<double>(Working(1) + twoTo(-53)), 1.0);
    EXPECT_EQ(static_cast<double>(Working(1) + twoTo(-53) + twoTo(-60)), 1.0 + 0x1p-52);
    EXPECT_EQ(static_cast<double>(twoTo(-1075)), 0.0);
    EXPECT_EQ(static_cast<double>(exactly(3, -1075)), 2 * std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(static_cast<double>(Working(std::numeric_limits<double>::denorm_min())),
              std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(static_cast<float>(Working(0.1f)), 0.1f);
    // Looks at the sign bit because -0.0 == 0.0 holds, so a comparison would not notice a lost
    // sign.
    EXPECT_TRUE(std::signbit(static_cast<double>(Working(-0.0))));
}

TEST(Working, ComparesAndClassifies) {
    EXPECT_EQ(Working(-0.0), Working(0));
    EXPECT_TRUE(Working(-0.0).isNegative());
    EXPECT_FALSE(Working(0).isNegative());
    EXPECT_LT(Working(-3), Working(-2));
    EXPECT_LT(Working(-1), Working(0));
    EXPECT_LT(twoTo(-16445), twoTo(-16444));
    EXPECT_LT(Working(5), Working::infinity());
    EXPECT_LT(-Working::infinity(), -exactly(0xFFFFFFFFFFFFFFFFull, 16320));
    const Working nan = Working::notANumber();
    // Written with the operators inside EXPECT_FALSE, so that each one is itself seen to answer
    // false for a NaN.
    EXPECT_FALSE(nan == nan);
    EXPECT_FALSE(nan < Working(1) || nan > Working(1) || nan <= Working(1) || nan >= Working(1));
    EXPECT_TRUE(Working(100).isWhole());
    EXPECT_TRUE(Working(0).isWhole());
    EXPECT_TRUE(twoTo(70).isWhole());
    EXPECT_FALSE(Working(2.5).isWhole());
    // At 2^62 the last of the 64 bits is worth one half, so the fraction is still held. From 2^63
    // on the last bit is worth at least 1, and every finite value is whole.
    EXPECT_FALSE((twoTo(62) + Working(0.5)).isWhole());
    EXPECT_TRUE((twoTo(63) + Working(1)).isWhole());
    EXPECT_FALSE(Working::infinity().isWhole());
    EXPECT_EQ(Working(-7.25).magnitude(), Working(7.25));
}

// ---- The same operations against MPFR itself, across the whole range ----

constexpr mpfr_exp_t leastExponent = -16444;
// MPFR takes a significand from 1/2 up to 1, so its exponents are one higher than the usual ones:
// -16444 stands for the least subnormal 2^-16445, and 16384 for values just below 2^16384.
constexpr mpfr_exp_t greatestExponent = 16384;

// Owns one MPFR number of 64 bits, the precision of the x87 format. Copying is deleted because two
// copies would clear the same memory.
class Reference {
public:
    Reference() { mpfr_init2(value_, 64); }
    ~Reference() { mpfr_clear(value_); }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;
    mpfr_ptr get() { return value_; }

private:
    mpfr_t value_;
};

// Runs with MPFR set to the x87 range, and puts back what it found.
class X87Range {
public:
    // The exponent range is MPFR's own setting, not a property of a number, so it would stay
    // changed for later code if the destructor did not restore it.
    X87Range() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
        mpfr_set_emin(leastExponent);
        mpfr_set_emax(greatestExponent);
    }
    ~X87Range() {
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
    }
    X87Range(const X87Range&) = delete;
    X87Range& operator=(const X87Range&) = delete;

private:
    mpfr_exp_t emin_;
    mpfr_exp_t emax_;
};

// An operand: a random significand (sometimes with only a few bits, to make
// ties and exact results) and an exponent near one of the ends of the range,
// near 1, or anywhere.
struct Operand {
    unsigned long long significand;
    int exponent;  // of the significand's lowest bit
};

Operand randomOperand(std::mt19937_64& random) {
    // The top bit is forced, so the significand has its full 64 bits and the operand lies between
    // 2^(top - 1) and 2^top.
    unsigned long long significand = random() | (1ull << 63);
    if (random() % 3 == 0) {
        // Clears up to 63 low bits. The top bit survives even the longest shift, so the operand
        // never becomes zero here.
        significand &= ~0ull << (random() % 64);
    }
    int top = 0;
    switch (random() % 4) {
    case 0:
        top = static_cast<int>(random() % 120) - 60;
        break;
    case 1:
        // From 16345 to 16384: the largest finite values, where sums and products overflow.
        top = 16384 - static_cast<int>(random() % 40);
        break;
    case 2:
        // From -16445 to -16316: subnormals, values that round to zero or to the least subnormal,
        // and the first normals above them.
        top = -16445 + static_cast<int>(random() % 130);
        break;
    default:
        top = static_cast<int>(random() % 32768) - 16445;
        break;
    }
    return {significand, top - 64};
}

// The operand rounded once into the x87 format, as MPFR does it.
void setOperand(mpfr_ptr target, const Operand& operand) {
    mpfr_set_ui_2exp(target, 0, 0, MPFR_RNDN);
    const int ternary = mpfr_set_uj_2exp(target, operand.significand, operand.exponent, MPFR_RNDN);
    // The 64-bit rounding comes first, and a subnormal has fewer bits, so it is rounded again. The
    // ternary value tells which way the first rounding went, which lets MPFR correct the second so
    // that the result is that of a single rounding.
    mpfr_subnormalize(target, ternary, MPFR_RNDN);
}

// The reference value as a Working, rounded from the 64-bit reference: exact.
Working fromReference(mpfr_ptr reference) {
    // NaN, infinity and zero are dealt with first, because mpfr_get_exp has a meaning only for the
    // other values.
    if (mpfr_nan_p(reference)) {
        return Working::notANumber();
    }
    if (mpfr_inf_p(reference)) {
        return mpfr_sgn(reference) < 0 ? -Working::infinity() : Working::infinity();
    }
    if (mpfr_zero_p(reference)) {
        // mpfr_sgn gives 0 for both zeros, so the sign has to come from the sign bit.
        return mpfr_signbit(reference) ? Working(-0.0) : Working(0);
    }
    const mpfr_exp_t exponent = mpfr_get_exp(reference);
    Reference scaled;
    // Shifts the value to a whole number from 2^63 up to 2^64, which fits an unsigned 64-bit
    // integer. For 1 the exponent is 1, the shifted value is 2^63, and exactly(2^63, -63) gives 1
    // back.
    mpfr_mul_2si(scaled.get(), reference, 64 - exponent, MPFR_RNDN);
    // The sign is taken before mpfr_abs removes it, since mpfr_get_uj reads an unsigned number.
    const bool negative = mpfr_sgn(scaled.get()) < 0;
    mpfr_abs(scaled.get(), scaled.get(), MPFR_RNDN);
    const Working magnitude = exactly(mpfr_get_uj(scaled.get(), MPFR_RNDN), static_cast<int>(exponent - 64));
    return negative ? -magnitude : magnitude;
}

// Equality for the comparison with the reference: two NaNs count as the same, and 0 and -0.0 as
// different, the opposite of what == says in both cases.
bool sameValue(const Working& left, const Working& right) {
    if (left.isNaN() || right.isNaN()) {
        return left.isNaN() && right.isNaN();
    }
    return left == right && left.isNegative() == right.isNegative();
}

using MpfrStep = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

TEST(Working, EveryOperationGivesTheBitsOfMpfrAtTheX87Format) {
    // A fixed seed gives the same operands in every run, so a reported difference can be
    // reproduced.
    std::mt19937_64 random(20261222);
    const struct {
        const char* name;
        MpfrStep reference;
        Working (*working)(const Working&, const Working&);
    } operations[] = {
        {"+", mpfr_add, [](const Working& a, const Working& b) { return a + b; }},
        {"-", mpfr_sub, [](const Working& a, const Working& b) { return a - b; }},
        {"*", mpfr_mul, [](const Working& a, const Working& b) { return a * b; }},
        {"/", mpfr_div, [](const Working& a, const Working& b) { return a / b; }},
    };
    int differences = 0;
    // Stops after about ten differences, to keep a broken operation from filling the output. The
    // count is checked between rounds, so the last round may go a little over.
    for (int round = 0; round < 40000 && differences < 10; ++round) {
        const Operand left = randomOperand(random);
        const Operand right = randomOperand(random);
        const bool negateLeft = random() % 2 == 0;
        const bool negateRight = random() % 2 == 0;
        for (const auto& operation : operations) {
            // Set before the operands are made, since they too must be rounded in this range, and
            // restored once the operation has been compared.
            X87Range range;
            Reference a, b, result;
            setOperand(a.get(), left);
            setOperand(b.get(), right);
            if (negateLeft) {
                mpfr_neg(a.get(), a.get(), MPFR_RNDN);
            }
            if (negateRight) {
                mpfr_neg(b.get(), b.get(), MPFR_RNDN);
            }
            const Working x = fromReference(a.get());
            const Working y = fromReference(b.get());
            const int ternary = operation.reference(result.get(), a.get(), b.get(), MPFR_RNDN);
            // The operation's own ternary value is needed here, for the same reason as in
            // setOperand: a subnormal result must count as rounded once.
            mpfr_subnormalize(result.get(), ternary, MPFR_RNDN);
            const Working expected = fromReference(result.get());
            const Working actual = operation.working(x, y);
            if (!sameValue(actual, expected)) {
                ++differences;
                ADD_FAILURE() << x << " " << operation.name << " " << y << " gave " << actual << ", not "
                              << expected;
            }
        }
    }
}

TEST(Working, ConversionsToSinglesAndDoublesGiveTheBitsOfMpfr) {
    std::mt19937_64 random(77);
    for (int round = 0; round < 20000; ++round) {
        Operand operand = randomOperand(random);
        // Around the single's and the double's ranges, subnormals included.
        const int top = round % 2 == 0 ? static_cast<int>(random() % 300) - 160
                                       : static_cast<int>(random() % 2150) - 1090;
        // Replaces the random exponent but keeps the significand. Tops run from -160 to 139 for
        // singles and from -1090 to 1059 for doubles, so values below the least subnormal and
        // above the largest finite number both occur.
        operand.exponent = top - 64;
        X87Range range;
        Reference reference;
        setOperand(reference.get(), operand);
        const Working value = fromReference(reference.get());
        SCOPED_TRACE(::testing::Message() << value);
        if (round % 2 == 0) {
            // Compares the bit patterns, and stops at the first difference, unlike the test of the
            // operations.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(value)),
                      std::bit_cast<std::uint32_t>(mpfr_get_flt(reference.get(), MPFR_RNDN)));
        } else {
            ASSERT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(value)),
                      std::bit_cast<std::uint64_t>(mpfr_get_d(reference.get(), MPFR_RNDN)));
        }
    }
}

#if !PAYBACK_WORKING_LONG_DOUBLE && LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && LDBL_MIN_EXP == -16381
// Built to work through MPFR on a processor whose long double is the x87
// format: the hardware itself is the reference.
long double asLongDouble(const Working& value) {
    switch (value.kind()) {
    case Working::Kind::zero:
        return value.isNegative() ? -0.0L : 0.0L;
    case Working::Kind::infinite:
        return value.isNegative() ? -HUGE_VALL : HUGE_VALL;
    case Working::Kind::notANumber:
        return std::numeric_limits<long double>::quiet_NaN();
    case Working::Kind::regular:
        break;
    }
    // The long double has 64 significant bits, so the cast keeps the whole significand. The
    // exponent is counted as MPFR counts it, hence the 64 taken off.
    const long double magnitude = std::ldexp(static_cast<long double>(value.significand()), value.exponent() - 64);
    return value.isNegative() ? -magnitude : magnitude;
}

// The same rule as sameValue, for the hardware's type: NaNs match each other and the two zeros do
// not.
bool sameLongDouble(long double left, long double right) {
    if (std::isnan(left) || std::isnan(right)) {
        return std::isnan(left) && std::isnan(right);
    }
    return left == right && std::signbit(left) == std::signbit(right);
}

TEST(Working, ThroughMpfrGivesTheBitsOfTheX87Hardware) {
    std::mt19937_64 random(5);
    int differences = 0;
    for (int round = 0; round < 40000 && differences < 10; ++round) {
        const Operand left = randomOperand(random);
        const Operand right = randomOperand(random);
        // Only the left operand changes sign: as each pair is both added and subtracted, like and
        // unlike signs still both occur.
        const Working x = random() % 2 == 0 ? -exactly(left.significand, left.exponent)
                                             : exactly(left.significand, left.exponent);
        const Working y = exactly(right.significand, right.exponent);
        // Converted from x and y, not from the random operands, so both sides start from the same
        // values even where scaling rounded them.
        const long double a = asLongDouble(x);
        const long double b = asLongDouble(y);
        const std::pair<long double, Working> results[] = {
            {a + b, x + y}, {a - b, x - y}, {a * b, x * y}, {a / b, x / y}};
        for (const auto& [hardware, working] : results) {
            if (!sameLongDouble(hardware, asLongDouble(working))) {
                ++differences;
                ADD_FAILURE() << x << " and " << y << ": " << working;
            }
        }
        // Checks the operand's own conversion to a single against the hardware's. A NaN is left
        // out because it differs from itself.
        if (static_cast<float>(a) != static_cast<float>(x) && !std::isnan(a)) {
            ++differences;
            ADD_FAILURE() << x << " as a single";
        }
        if (static_cast<double>(a) != static_cast<double>(x) && !std::isnan(a)) {
            ++differences;
            ADD_FAILURE() << x << " as a double";
        }
    }
}
#endif

}  // namespace
