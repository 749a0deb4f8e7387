/*
 * Checks the scanner for decimal and radix-prefixed numbers through the value it returns and the
 * place where it leaves the line. The tables go through one helper, which scans a fresh line per
 * row and compares the value after rounding it to a single; tests about finer rounding look at the
 * unrounded working value. Expected powers above 10^18 come from a fixed log2 constant and an MPFR
 * exponential, the yardstick both for scanned values and for the power function itself.
 */
#include "console/number_scan.h"
#include "console/power_of_ten.h"
#include "mpfr_reference.h"
#include "working_print.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Keeps the value unrounded, so that a test can tell a true zero from one that appears on
// conversion to a single, as with 1e-306.
struct ScanResult {
    Working value;
    std::size_t readPosition;
};

// Builds a new line for each call, so no read position carries over between cases. The scan moves
// the position in the line, hence it is read back after the call.
ScanResult scan(std::string_view typed, std::size_t from = 0) {
    InputLine line;
    line.characters = Text(typed);
    line.readPosition = from;
    const Working value = scanNumber(line);
    return {value, line.readPosition};
}

Single singleFromBits(std::uint32_t bits) { return std::bit_cast<Single>(bits); }

// 2^128 - 2^103: the smallest magnitude that no longer rounds to a finite single.
const Working singleOverflowBound = scaleByPowerOfTwo(1, 128) - scaleByPowerOfTwo(1, 103);

// log2 10 rounded to 64 bits: 1.101010010011010… × 2^1.
const Working log2Of10 = scaleByPowerOfTwo(Working(0xD49A784BCD1B8AFEull), -62);

// 10^k for k > 18 as the number reader must form it: the product k × log2 10
// rounded to 64 bits, then 2 to that power rounded once.
Working largePowerOfTen(int exponent) { return referenceExp2(Working(exponent) * log2Of10); }

struct StoredCase {
    std::string_view typed;
    Single stored;
    std::size_t readPosition;
};

void expectStored(const std::vector<StoredCase>& cases) {
    for (const StoredCase& row : cases) {
        SCOPED_TRACE(std::string("typed line \"") + std::string(row.typed) + "\"");
        const ScanResult result = scan(row.typed);
        // The comparison is on numbers, not bits, so -0 equals the 0.0f its row names, and a value
        // too small for a single counts as 0 here.
        EXPECT_EQ(static_cast<Single>(result.value), row.stored);
        EXPECT_EQ(result.readPosition, row.readPosition);
    }
}

TEST(ScanNumberDecimal, TypedLinesGiveTheirValues) {
    expectStored({
        {"", 0.0f, 0},
        {"   ", 0.0f, 3},
        {"1500", 1500.0f, 4},
        {"  1500  ", 1500.0f, 8},
        {"+7.5", 7.5f, 4},
        {"-3", -3.0f, 2},
        {".5", 0.5f, 2},
        {"5.", 5.0f, 2},
        {"1.000", 1.0f, 5},
        {"1.5e3", 1500.0f, 5},
        {"1.5E+3", 1500.0f, 6},
        {"15E2", 1500.0f, 4},
        {"2d2", 200.0f, 3},
        {"25E-1", 2.5f, 5},
        {"0.1", singleFromBits(0x3DCCCCCDu), 3},
        {"123456789012345678", 123456790519087104.0f, 18},
        {".000000000000000001", 1e-18f, 19},
        {"1E38", 1e38f, 4},
        {"-0", 0.0f, 2},
        {"-0.0", 0.0f, 4},
    });
}

// Zero does not mean that nothing was read. An exponent letter without digits turns the whole
// number into 0, so "12e" gives 0 at position 3 and not 12, and a run of 19 digits is read to its
// end before it gives 0.
TEST(ScanNumberDecimal, LinesWithoutAReadableNumberGiveZero) {
    expectStored({
        {".", 0.0f, 1},
        {"-", 0.0f, 1},
        {"+", 0.0f, 1},
        {"- 5", 0.0f, 2},
        {"--5", 0.0f, 1},
        {"abc", 0.0f, 0},
        {"$12", 0.0f, 0},
        {"0x1F", 0.0f, 1},
        {"1234567890123456789", 0.0f, 19},
        {"0.000000000000000001", 0.0f, 20},
        {"12e", 0.0f, 3},
        {"12E+", 0.0f, 4},
        {"12dm", 0.0f, 3},
        {"1E307", 0.0f, 5},
        {"1E325", 0.0f, 5},
        {"1E-50", 0.0f, 5},
        {"1E-307", 0.0f, 6},
    });
}

// One comma after the number is taken, with the spaces around it: "1.5e3 , 7" ends at 8, on the 7,
// while "1.5e3 ,, 7" ends at 7, on the second comma.
TEST(ScanNumberDecimal, CharactersAfterTheNumberAreLeft) {
    expectStored({
        {"12abc", 12.0f, 2},
        {"12 34", 12.0f, 3},
        {"12%", 12.0f, 2},
        {"12#", 12.0f, 2},
        {"1,5", 1.0f, 2},
        {"12 dm", 12.0f, 3},
        {"1.5e3,", 1500.0f, 6},
        {"1.5e3 , 7", 1500.0f, 8},
        {"1.5e3 ,, 7", 1500.0f, 7},
        {"1E5E5", 100000.0f, 3},
        {"1.2.3", 1.2f, 3},
        {"1e+-5", 0.0f, 3},
    });
}

// A space cuts the exponent off, so "5 e2" is 5. Without a digit before the exponent the result is
// 0, although ".e2" is read to its end. Leading zeros in the exponent do not count against its
// limit.
TEST(ScanNumberDecimal, ExponentFollowsTheDigitsOrTheTrailingPoint) {
    expectStored({
        {"5.e2", 500.0f, 4},
        {"5.E-1", 0.5f, 5},
        {"1D2", 100.0f, 3},
        {"1.5d+1", 15.0f, 6},
        {"5 e2", 5.0f, 2},
        {".e2", 0.0f, 3},
        {"e2", 0.0f, 0},
        {"-e2", 0.0f, 1},
        {"1e0000000000000000000000000000005", 100000.0f, 33},
        {"25e-0001", 2.5f, 8},
    });
}

// Leading zeros count as digits and the point does not. "-00000000000000000.5" has 17 zeros and a
// 5, 18 digits, and gives -0.5; one more zero makes 19 and the result 0.
TEST(ScanNumberDecimal, EveryDigitCountsTowardsTheEighteen) {
    expectStored({
        {"999999999999999999", 1e18f, 18},
        {"9999999999999999999", 0.0f, 19},
        {"000000000000000005", 5.0f, 18},
        {"0000000000000000005", 0.0f, 19},
        {"12345678.9012345678", 12345679.0f, 19},
        {"12345678.90123456789", 0.0f, 20},
        {"-000000000000000000.5", 0.0f, 21},
        {"-00000000000000000.5", -0.5f, 20},
    });
}

// The upper limit holds for the scale, the written exponent less the digits after the point. With
// 17 such digits, e324 leaves 324 - 17 = 307 and gives 0; with 18 it leaves 306, which the next
// test expects as a finite value.
TEST(ScanNumberDecimal, ExponentAndScaleLimits) {
    expectStored({
        {"1e324", 0.0f, 5},
        {".00000000000000001e324", 0.0f, 22},
        {".000000000000000001e325", 0.0f, 23},
        {"1e-306", 0.0f, 6},
        {"10e-307", 0.0f, 7},
        {"1.0e-306", 0.0f, 8},
        {"1e0307", 0.0f, 6},
        {"1e3250", 0.0f, 6},
    });

    // Zero only by underflow of the single: the working value itself is not 0.
    EXPECT_EQ(scan("1e-306").value, Working(1) / largePowerOfTen(306));
    // The digits stay the whole number 10 and the power stays 10^306; cancelling to 1 / 10^305
    // first could round differently.
    EXPECT_EQ(scan("10e-306").value, Working(10) / largePowerOfTen(306));
    // With no exponent written the scale is never out of range.
    EXPECT_EQ(scan(".000000000000000001").value, Working(1) / Working(1000000000000000000ull));
}

TEST(ScanNumberDecimal, TooLargeForASingleIsDeliveredAtWorkingPrecision) {
    for (std::string_view typed :
         {"3.5E38", "1E306", "-1E306", "1e0306", "1E39", "3.4028236E38", "10e305", ".000000000000000001e324",
          "999999999999999999e288"}) {
        SCOPED_TRACE(std::string("typed line \"") + std::string(typed) + "\"");
        const Working value = scan(typed).value;
        EXPECT_TRUE(value.isFinite());
        EXPECT_GE(value.magnitude(), singleOverflowBound);
    }
    // Lies between the largest single and the bound, about 3.40282357E38, so it still rounds down
    // to the largest; 3.4028236E38 is already past the bound.
    const Working largest = scan("3.4028235E38").value;
    EXPECT_LT(largest, singleOverflowBound);
    EXPECT_EQ(static_cast<Single>(largest), std::numeric_limits<Single>::max());
}

TEST(ScanNumberDecimal, BelowTheSmallestNormalSingleStoresTheSubnormal) {
    const Single stored = static_cast<Single>(scan("1E-40").value);
    EXPECT_EQ(std::fpclassify(stored), FP_SUBNORMAL);
    EXPECT_EQ(stored, 1e-40f);
    EXPECT_EQ(static_cast<Single>(scan("-1E-40").value), -1e-40f);
}

TEST(ScanNumberDecimal, PowersUpToTenToTheEighteenAreExact) {
    const Working tenToTheEighteen = 1000000000000000000ull;
    EXPECT_EQ(scan("1e18").value, tenToTheEighteen);
    EXPECT_EQ(scan("123456789012345678e-18").value, Working(123456789012345678ull) / tenToTheEighteen);
    EXPECT_EQ(scan("3e-5").value, Working(3) / Working(100000));
}

TEST(ScanNumberDecimal, LargerPowersAreFormedAsPowersOfTwo) {
    // 10^19 is exact at the working precision, but 2^(19 log2 10) is not:
    // the rounded product lands the power one unit above.
    const Working exactPower = static_cast<Working>(10000000000000000000ull);
    const Working typed = scan("1E19").value;
    EXPECT_EQ(typed, largePowerOfTen(19));
    EXPECT_EQ(typed, exactPower + Working(1));

    EXPECT_EQ(scan("1E300").value, largePowerOfTen(300));
    EXPECT_EQ(scan("25E-40").value, Working(25) / largePowerOfTen(40));
    // The point goes into the scale: -7.5e37 becomes -75 with 37 - 1 = 36.
    EXPECT_EQ(scan("-7.5e37").value, Working(-75) * largePowerOfTen(36));

    // The exact decimal value of this line rounds to the single 7CCC5C01h;
    // through the power of two it lands on the other side of the halfway point.
    const Single stored = static_cast<Single>(scan("848875727733507649E19").value);
    EXPECT_EQ(stored, static_cast<Single>(Working(848875727733507649ull) * largePowerOfTen(19)));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(stored), 0x7CCC5C02u);
}

// Checks the constant first, since the expected large powers are built from it, and then the
// program's own logarithm.
TEST(PowerOfTen, LogarithmOfTenIsRoundedOnceToSixtyFourBits) {
    mpfr_t reference;
    mpfr_init2(reference, referenceBits);
    mpfr_set_ui(reference, 10, MPFR_RNDN);
    mpfr_log2(reference, reference, MPFR_RNDN);
    EXPECT_EQ(roundedToWorking(reference), log2Of10);
    mpfr_clear(reference);
    EXPECT_EQ(binaryLogarithmOfTen(), log2Of10);
}

// Up to 10^18 the repeated product stays below 2^64, so each multiplication in the first loop is
// exact and gives the true power.
TEST(PowerOfTen, EveryPowerTheReaderFormsIsRoundedOnceInEachStep) {
    for (int k = 0; k <= 18; ++k) {
        SCOPED_TRACE(k);
        Working exact = 1;
        for (int i = 0; i < k; ++i) {
            exact = exact * Working(10);
        }
        EXPECT_EQ(powerOfTen(k), exact);
    }
    for (int k = 19; k <= 324; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(powerOfTen(k), largePowerOfTen(k));
        EXPECT_EQ(powerOfTen(k), largePowerOfTen(k)) << "asked for a second time";
    }
}

// Lines whose value, worked with the rounded power, sits so near the halfway
// point between two singles that a power one unit off in its last bit (as a
// maths library's exp2 gives for these k) would store the neighbouring single.
TEST(ScanNumberDecimal, TypedValuesNearAHalfwayPointStoreTheSingleOfTheRoundedPower) {
    const struct {
        std::string_view typed;
        std::uint32_t stored;
    } cases[] = {
        {"128542230105306904E21", 0x7EC168AAu},
        {"332188690663315356E-21", 0x39AE299Du},
        {"126333349788314710E-36", 0x201525E9u},
        {"238209572872551452E-36", 0x208C9D36u},
        {"729252693361634702E-54", 0x037826DFu},
        {"735939913841147021E-54", 0x037A6D69u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<Single>(scan(c.typed).value)), c.stored);
    }
}

// Index 4 is the 3 of 34. The digits take 4 and 5 and the comma 6, so the scan ends at 7. At the
// end of the line it gives 0 and does not move.
TEST(ScanNumberDecimal, ReadsFromTheReadPosition) {
    const ScanResult second = scan("12, 34,x", 4);
    EXPECT_EQ(second.value, 34.0);
    EXPECT_EQ(second.readPosition, 7u);

    const ScanResult atEnd = scan("12", 2);
    EXPECT_EQ(atEnd.value, 0.0);
    EXPECT_EQ(atEnd.readPosition, 2u);
}

// Without a base letter, or with O or Q, the digits are octal, so "&17" is 15. Results are 16-bit
// two's complement values: &HFFFF is 65535 - 65536 = -1.
TEST(ScanNumberRadix, TypedLinesGiveTheirValues) {
    expectStored({
        {"&H1F", 31.0f, 4},
        {"&h1f", 31.0f, 4},
        {"&17", 15.0f, 3},
        {"&O17", 15.0f, 4},
        {"&o17", 15.0f, 4},
        {"&Q17", 15.0f, 4},
        {"&q17", 15.0f, 4},
        {"&B101", 5.0f, 5},
        {"&b101", 5.0f, 5},
        {"&18", 1.0f, 2},
        {"&HFFFF", -1.0f, 6},
        {"&H8000", -32768.0f, 6},
        {"&H10000", 0.0f, 7},
        {"&H", 0.0f, 2},
        {"&", 0.0f, 1},
        {"-&H10", 0.0f, 1},
        {"& H10", 0.0f, 2},
    });
}

// Size is judged by value and not by digit count: ten leading zeros before FFFF still give -1. A
// value past 65535 gives 0 and does not wrap, so &H10000FFFF is not -1. A base letter is consumed
// even when no digit follows it.
TEST(ScanNumberRadix, DigitsAndBaseEdges) {
    expectStored({
        {"&H7FFF", 32767.0f, 6},
        {"&hffff", -1.0f, 6},
        {"&H0000000000FFFF", -1.0f, 16},
        {"&HFFFFF", 0.0f, 7},
        {"&H10000FFFF", 0.0f, 11},
        {"&177777", -1.0f, 7},
        {"&200000", 0.0f, 7},
        {"&HG", 0.0f, 2},
        {"&Hz", 0.0f, 2},
        {"&B102", 2.0f, 4},
        {"&b", 0.0f, 2},
        {"&O8", 0.0f, 2},
        {"&9", 0.0f, 1},
        {"&X10", 0.0f, 1},
        {"&H1 0", 1.0f, 4},
        {"  &H10", 16.0f, 6},
        {"&H1F , 5", 31.0f, 7},
        {"& , 5", 0.0f, 4},
        {"&H.5", 0.0f, 2},
        {"&H1E2", 482.0f, 5},
    });
}

TEST(ScanNumberRadix, LongDigitRunsAreReadToTheirEnd) {
    const std::string digits(200, 'F');
    const ScanResult result = scan("&H" + digits + ",7");
    EXPECT_EQ(result.value, 0.0);
    // 2 for the prefix, 200 for the digits and 1 for the comma: 203.
    EXPECT_EQ(result.readPosition, 2 + digits.size() + 1);
}

} // namespace
