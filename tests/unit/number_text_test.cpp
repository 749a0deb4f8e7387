/*
 * Pins the exact characters that numbers print as, both in the free form and inside a picture of #
 * positions. Many inputs are decimals rounded to a single and then widened, so the expected texts
 * show the digits of the stored single and not those typed. A separate test confirms such stored
 * values, so that a wrong text points to the formatter. A field too narrow for its number falls
 * back on the free form, which ties the two functions together.
 */
#include "console/number_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

// The single that a typed entry is stored as: the nearest single to the decimal.
Working typed(const char* decimal) {
    // Widening the single adds nothing, so its rounding error stays visible: 0.1 prints as
    // .1000000014901161.
    return static_cast<Working>(std::strtof(decimal, nullptr));
}

// A stored rate: the typed percentage divided by 100 at working precision,
// then rounded to a single.
Single storedRate(const char* typedPercentage) {
    // A whole percentage such as 12 is exact as a single, yet the quotient is rounded: it is
    // stored as 0.1199999973..., slightly under 0.12.
    return static_cast<Single>(typed(typedPercentage) / 100.0);
}

struct NumberCase {
    const char* label;
    Working value;
    // Includes the leading place, a space or a minus sign, and the closing space.
    Text expected;
};

// At most 16 significant digits are printed, without trailing zeros after the point and without a
// 0 before it. Nonzero values below .1 in size, or with more than 16 whole digits, take the
// exponent form: .0625 becomes 6.25E-002, while 9999999198822400 still prints in full. A dropped 5
// exactly halfway goes to the even digit, so 1.0000152587890625 ends in 062.
TEST(FormatNumberTest, DefaultTexts) {
    const std::vector<NumberCase> cases = {
        {"0", 0.0, " 0 "},
        {"negative zero", -0.0, " 0 "},
        {"negative zero single", static_cast<Working>(-0.0f), " 0 "},
        {"1500", typed("1500"), " 1500 "},
        {"2500", typed("2500"), " 2500 "},
        {"1500.75", typed("1500.75"), " 1500.75 "},
        {"0.5", typed("0.5"), " .5 "},
        {"0.75", typed("0.75"), " .75 "},
        {"-2.5", typed("-2.5"), "-2.5 "},
        {"1234567", typed("1234567"), " 1234567 "},
        {"12345678", typed("12345678"), " 12345678 "},
        {"typed 123456789", typed("123456789"), " 123456792 "},
        {"typed 1234.56", typed("1234.56"), " 1234.56005859375 "},
        {"typed 0.1", typed("0.1"), " .1000000014901161 "},
        {"0.1 by cast", static_cast<float>(0.1), " .1000000014901161 "},
        {"typed 0.3", typed("0.3"), " .300000011920929 "},
        {"0.0625", typed("0.0625"), " 6.25E-002 "},
        {"typed 0.075", typed("0.075"), " 7.500000298023224E-002 "},
        {"0.075f", static_cast<Working>(0.075f), " 7.500000298023224E-002 "},
        {"typed 0.01", typed("0.01"), " 9.999999776482582E-003 "},
        {"typed 1E-5", typed("1E-5"), " 9.999999747378752E-006 "},
        {"0.0009765625", typed("0.0009765625"), " 9.765625E-004 "},
        {"typed 1E10", typed("1E10"), " 10000000000 "},
        {"9999999198822400", typed("9999999198822400"), " 9999999198822400 "},
        {"typed 1E16", typed("1E16"), " 1.000000027256422E+016 "},
        {"typed 1E30", typed("1E30"), " 1.000000015047466E+030 "},
        {"typed 3E38", typed("3E38"), " 3.000000005497756E+038 "},
        {"typed 3.4E38", typed("3.4E38"), " 3.399999952144364E+038 "},
        {"typed -3.4E38, the longest text", typed("-3.4E38"), "-3.399999952144364E+038 "},
        {"tie, 16th digit even", typed("1.0000152587890625"), " 1.000015258789062 "},
        {"tie, 16th digit odd", typed("1.00002288818359375"), " 1.000022888183594 "},
        {"100 x single 0.12", 100.0 * typed("0.12"), " 11.9999997317791 "},
        {"subnormal single 1E-40", typed("1E-40"), " 9.99994610111476E-041 "},
        {"typed 1E20", typed("1E20"), " 1.000000020040877E+020 "},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(formatNumber(c.value), c.expected);
    }
}

// The stored values the tables name: the typed entries really are stored so.
TEST(FormatNumberTest, TypedEntriesAreStoredAsNamed) {
    // Singles between 2^26 and 2^27 lie 8 apart, so 123456789 moves to the nearest multiple of 8,
    // 123456792.
    EXPECT_EQ(typed("123456789"), 123456792.0);
    EXPECT_EQ(typed("1234.56"), 1234.56005859375);
    EXPECT_EQ(typed("0.1"), 0.100000001490116119384765625);
    EXPECT_EQ(typed("1E16"), 10000000272564224.0);
    EXPECT_EQ(typed("9999999198822400"), 9999999198822400.0);
    EXPECT_EQ(100.0 * typed("0.12"), 11.9999997317790985107421875);
    EXPECT_EQ(typed("1.0000152587890625"), 1.0000152587890625);
    EXPECT_EQ(typed("1.00002288818359375"), 1.00002288818359375);
    EXPECT_LT(typed("1E-40"), 0x1p-126) << "1E-40 is below the normal single range";
    EXPECT_GT(typed("1E-40"), 0.0);
}

// The longest text is made of a sign, a digit, the point, 15 more digits, 5 characters of exponent
// and the closing space: 1 + 1 + 1 + 15 + 5 + 1 = 24. Zero needs just the sign place, its digit
// and the space.
TEST(FormatNumberTest, TextLengthStaysWithinThreeToTwentyFourCharacters) {
    EXPECT_EQ(formatNumber(0.0).size(), 3U);
    EXPECT_EQ(formatNumber(typed("-3.4E38")).size(), 24U);
    EXPECT_EQ(formatNumber(static_cast<Working>(-std::numeric_limits<Single>::max())).size(), 24U);
    EXPECT_EQ(formatNumber(static_cast<Working>(std::numeric_limits<Single>::denorm_min())).front(),
              ' ');
}

// Sets one value against a narrow and a wider picture, since the same number can fit in one and
// overflow the other.
struct FieldCase {
    const char* label;
    Working value;
    Text threePositions;
    Text sevenPositions;
};

// Fields show whole numbers, with halves rounded away from zero: 2.5 gives 3 and -2.5 gives -3.
// The width is judged after rounding and with the sign: -99.5 becomes -100, four characters for
// three positions, so the field prints % and the unrounded free text. A positive number loses its
// leading space there, and a small negative such as -0.4 keeps its sign as -0.
TEST(FormatFieldTest, ThreeAndSevenPositions) {
    const std::vector<FieldCase> cases = {
        {"0", typed("0"), "  0", "      0"},
        {"negative zero", -0.0, "  0", "      0"},
        {"0.4", typed("0.4"), "  0", "      0"},
        {"0.5", typed("0.5"), "  1", "      1"},
        {"-0.4", typed("-0.4"), " -0", "     -0"},
        {"-0.5", typed("-0.5"), " -1", "     -1"},
        {"2.5", typed("2.5"), "  3", "      3"},
        {"-2.5", typed("-2.5"), " -3", "     -3"},
        {"7", typed("7"), "  7", "      7"},
        {"-3", typed("-3"), " -3", "     -3"},
        {"99.5", typed("99.5"), "100", "    100"},
        {"100", typed("100"), "100", "    100"},
        {"-99", typed("-99"), "-99", "    -99"},
        {"-99.5", typed("-99.5"), "%-99.5 ", "   -100"},
        {"999.5", typed("999.5"), "%999.5 ", "   1000"},
        {"-123", typed("-123"), "%-123 ", "   -123"},
        {"1234", typed("1234"), "%1234 ", "   1234"},
        {"1500.75", typed("1500.75"), "%1500.75 ", "   1501"},
        {"1234567.5", typed("1234567.5"), "%1234567.5 ", "1234568"},
        {"-999999", typed("-999999"), "%-999999 ", "-999999"},
        {"-1234567", typed("-1234567"), "%-1234567 ", "%-1234567 "},
        {"12345678", typed("12345678"), "%12345678 ", "%12345678 "},
        {"typed 1E10", typed("1E10"), "%10000000000 ", "%10000000000 "},
        {"typed 1E20", typed("1E20"), "%1.000000020040877E+020 ", "%1.000000020040877E+020 "},
        {"typed 1E-20", typed("1E-20"), "  0", "      0"},
        {"typed -1E-20", typed("-1E-20"), " -0", "     -0"},
        {"typed -1E-37", typed("-1E-37"), "  0", "      0"},
        {"typed 1E-37", typed("1E-37"), "  0", "      0"},
        {"subnormal single 1E-40", typed("1E-40"), "  0", "      0"},
        {"negative subnormal single", typed("-1E-40"), "  0", "      0"},
        {"9999999.5 carries past the first digit", 9999999.5, "%9999999.5 ", "%9999999.5 "},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(formatField("###", c.value), c.threePositions);
        EXPECT_EQ(formatField("#######", c.value), c.sevenPositions);
    }
}

// The singles for -1E-37 and -1E-20 lie just below those powers of ten: the
// first has an exponent below -36 and gives a plain 0, the second keeps its sign.
TEST(FormatFieldTest, ExponentBelowMinus36IsZeroWhateverTheSign) {
    // The free texts establish the decimal exponents first, -38 and -21, so the two fields below
    // rest on a checked premise.
    EXPECT_TRUE(formatNumber(typed("-1E-37")).ends_with("E-038 "));
    EXPECT_TRUE(formatNumber(typed("-1E-20")).ends_with("E-021 "));
    EXPECT_EQ(formatField("###", typed("-1E-37")), "  0");
    EXPECT_EQ(formatField("###", typed("-1E-20")), " -0");
}

struct CellCase {
    Text picture;
    Working value;
    Text expected;
};

// An overflowing number is not cut, so the cell grows and pushes its suffix to the right: the 7
// positions of the cost cell turn into the 10 characters of "%12345678 ", and 17 characters become
// 20.
TEST(FormatFieldTest, RowCells) {
    const Text yearCell = "      \xB3  ###    ";
    const Text costCell = "      #######    ";
    const Text savingCell = "       #######         \xB3";
    const std::vector<CellCase> cases = {
        {yearCell, typed("0"), "      \xB3    0    "},
        {yearCell, typed("100"), "      \xB3  100    "},
        {costCell, typed("1610.51"), "         1611    "},
        {costCell, typed("12345678"), "      %12345678     "},
        {savingCell, typed("-1500.5"), "         -1501         \xB3"},
        {savingCell, typed("-1234567"), "       %-1234567          \xB3"},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.picture + " with " + formatNumber(c.value));
        EXPECT_EQ(formatField(c.picture, c.value), c.expected);
    }
    // A number that fits leaves the length of the picture unchanged: 6 + 1 + 2 + 3 + 4 = 16 for
    // this cell.
    EXPECT_EQ(formatField(yearCell, typed("7")).size(), 16U);
    EXPECT_EQ(formatField(costCell, typed("7")).size(), 17U);
    EXPECT_EQ(formatField(savingCell, typed("7")).size(), 24U);
}

struct PercentageCase {
    const char* typedPercentage;
    // The exact decimal value of the stored single, so it can be compared without a tolerance.
    Working exactRate;
    Text defaultText;
    Text field;
};

// The trip through the stored rate can change the printed whole number: 0.5 comes back as
// .4999999888241291 and shows 0, though 0.5 itself would round to 1.
TEST(FormatFieldTest, PrintedPercentages) {
    const std::vector<PercentageCase> cases = {
        {"7.5", 0.07500000298023223876953125, " 7.500000298023224 ", "  8"},
        {"12", 0.119999997317790985107421875, " 11.9999997317791 ", " 12"},
        {"2.5", 0.02500000037252902984619140625, " 2.500000037252903 ", "  3"},
        {"0.5", 0.004999999888241291046142578125, " .4999999888241291 ", "  0"},
        {"100", 1.0, " 100 ", "100"},
        {"-123", -1.230000019073486328125, "-123.0000019073486 ", "%-123.0000019073486 "},
        {"12345", 123.4499969482421875, " 12344.99969482422 ", "%12344.99969482422 "},
    };
    for (const PercentageCase& c : cases) {
        SCOPED_TRACE(c.typedPercentage);
        const Single rate = storedRate(c.typedPercentage);
        EXPECT_EQ(static_cast<Working>(rate), c.exactRate);
        // The product must stay at working precision; rounded to a single, 11.99999973 would
        // become 12 and the expected digits would be lost.
        const Working shown = 100.0 * static_cast<Working>(rate);
        EXPECT_EQ(formatNumber(shown), c.defaultText);
        EXPECT_EQ(formatField("###", shown), c.field);
    }
}

// A field wide enough for numbers of 10^15 and more: the digits past the 16th
// are zeros, and a 16-digit whole number has no digit after the point to round.
TEST(FormatFieldTest, WideFieldsShowEveryWholeDigit) {
    const Text sixteen(16, '#');
    const Text twenty(20, '#');
    EXPECT_EQ(formatField(sixteen, 1234567890123456.0), "1234567890123456");
    // The 16 digits alone would fit, but the sign makes 17 characters.
    EXPECT_EQ(formatField(sixteen, -1234567890123456.0), "%-1234567890123456 ");
    // The stored value 10000000272564224 has 17 digits; the first 16 are kept and the last becomes
    // 0, after three spaces of padding.
    EXPECT_EQ(formatField(twenty, typed("1E16")), "   10000000272564220");
    EXPECT_EQ(formatField(twenty, typed("-1E16")), "  -10000000272564220");
    // 21 whole digits do not fit in 20 positions, and the fallback text is in exponent form.
    EXPECT_EQ(formatField(twenty, typed("1E20")), "%1.000000020040877E+020 ");
}

// Text on both sides of the positions stays in place around an overflow; -12 takes exactly the
// three positions.
TEST(FormatFieldTest, OverflowKeepsPrefixAndSuffix) {
    EXPECT_EQ(formatField("<###>", typed("-123")), "<%-123 >");
    EXPECT_EQ(formatField("<###>", typed("1234.5")), "<%1234.5 >");
    EXPECT_EQ(formatField("<###>", typed("-12")), "<-12>");
}

} // namespace
