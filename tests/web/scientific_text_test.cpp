// The web build's replacement for the floating-point std::to_chars, checked
// where it is used against the exact decimal value of each double as MPFR
// rounds it (to nearest, ties to even), which is what to_chars gives.

#include "platform/web/scientific_text.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace {

constexpr int precision = 15;  // digits after the point: 16 significant

// "d.ddddddddddddddde+dd" from the exact value, rounded by MPFR.
std::string exactlyRounded(double value) {
    mpfr_t exact;
    mpfr_init2(exact, 53);
    mpfr_set_d(exact, value, MPFR_RNDN);
    mpfr_exp_t exponent = 0;
    char* digits = mpfr_get_str(nullptr, &exponent, 10, precision + 1, exact, MPFR_RNDN);
    const std::string all(digits);
    mpfr_free_str(digits);
    mpfr_clear(exact);
    const std::size_t first = all[0] == '-' ? 1 : 0;
    const long scientific = static_cast<long>(exponent) - 1;
    const long magnitude = scientific < 0 ? -scientific : scientific;
    std::string text = all.substr(0, first + 1) + "." + all.substr(first + 1) + "e" + (scientific < 0 ? "-" : "+");
    if (magnitude < 10) {
        text += '0';
    }
    return text + std::to_string(magnitude);
}

std::string replaced(double value) {
    char buffer[64];
    const std::to_chars_result result = scientificText(buffer, buffer + sizeof buffer, value, precision);
    EXPECT_EQ(result.ec, std::errc{});
    return std::string(buffer, result.ptr);
}

TEST(ScientificText, GivesTheExactlyRoundedDigitsOfManyDoubles) {
    std::mt19937_64 random(20261225);
    int compared = 0;
    for (int i = 0; i < 200000; ++i) {
        // Every bit pattern of a finite double is as likely: all exponents,
        // subnormals among them.
        const double value = std::bit_cast<double>(random());
        if (!std::isfinite(value) || value == 0) {
            continue;
        }
        ASSERT_EQ(replaced(value), exactlyRounded(value)) << std::hexfloat << value;
        ++compared;
    }
    EXPECT_GT(compared, 190000);
}

TEST(ScientificText, RoundsExactTiesToEven) {
    // n + 1/2 with 16-digit n is exact below 2^52 and lies halfway between
    // two 16-digit values; so does n + 1/4 or n + 3/4 with 15-digit n.
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::int64_t> sixteenDigits(1'000'000'000'000'000, 4'503'599'627'370'495);
    std::uniform_int_distribution<std::int64_t> fifteenDigits(100'000'000'000'000, 999'999'999'999'999);
    for (int i = 0; i < 1000; ++i) {
        const double half = static_cast<double>(sixteenDigits(random)) + 0.5;
        const double quarter = static_cast<double>(fifteenDigits(random)) + (i % 2 == 0 ? 0.25 : 0.75);
        ASSERT_EQ(replaced(half), exactlyRounded(half)) << std::fixed << half;
        ASSERT_EQ(replaced(-quarter), exactlyRounded(-quarter)) << std::fixed << quarter;
    }
}

TEST(ScientificText, TiesAndLimitsWorkedByHand) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {1000000000000000.5, "1.000000000000000e+15"},  // the even neighbour is below
        {1000000000000001.5, "1.000000000000002e+15"},  // and above
        {123456789012345.25, "1.234567890123452e+14"},
        {123456789012345.75, "1.234567890123458e+14"},
        {0.1, "1.000000000000000e-01"},
        {1e100, "1.000000000000000e+100"},
        {4.9406564584124654e-324, "4.940656458412465e-324"},
        {1.7976931348623157e308, "1.797693134862316e+308"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replaced(c.value), c.text);
    }
}

TEST(ScientificText, RefusesTooLittleRoom) {
    char buffer[8];
    const std::to_chars_result result = scientificText(buffer, buffer + sizeof buffer, 1.5, precision);
    EXPECT_EQ(result.ec, std::errc::value_too_large);
    EXPECT_EQ(result.ptr, buffer + sizeof buffer);
}

}  // namespace
