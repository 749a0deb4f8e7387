/*
 * Checks how working values are stored as singles, how a fault waits for its statement's end and
 * how powers are worked out. Stores go through a StatementFaults, which holds an overflow as
 * pending number 6 until checkStatement throws it with a position. The edge values are built from
 * powers of two and compared exactly, so one wrong rounding shows.
 */
#include "console/arithmetic.h"
#include "console/number_scan.h"
#include "console/statement_faults.h"
#include "fakes.h"
#include "working_print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Read by the console's own scanner, because a C++ literal would first be rounded to a double.
Working typed(const char* characters) {
    InputLine line;
    line.characters = characters;
    return scanNumber(line);
}

struct StoreCase {
    const char* typed;
    bool overflows;
};

TEST(StoreSingle, RoundsToNearestSingleAndOverflowsFromTheHalfwayBound) {
    // The largest single is 2^128 - 2^104, and halfway from it to 2^128 lies 2^128 - 2^103, about
    // 3.40282357E38. So 3.4028235E38 still rounds down, while 3.4028236E38 overflows.
    const Working bound = scaleByPowerOfTwo(1, 128) - scaleByPowerOfTwo(1, 103);
    const StoreCase cases[] = {
        {"3.4028235E38", false},
        {"3.4028236E38", true},
        {"1E39", true},
        {"-1E39", true},
        {"1E-40", false},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.typed);
        ThrowingControl control;
        StatementFaults faults(control);
        Single target = 42;
        faults.storeSingle(target, typed(c.typed));
        EXPECT_EQ(faults.pendingFault(), c.overflows ? 6 : 0);
        if (c.overflows) {
            EXPECT_EQ(target, 42) << "an overflowing value is not stored";
        }
    }

    ThrowingControl control;
    StatementFaults faults(control);
    Single target = 0;
    // The bound lies in [2^127, 2^128), where the working values are 2^64 apart.
    faults.storeSingle(target, bound - scaleByPowerOfTwo(1, 64));
    EXPECT_EQ(target, std::numeric_limits<Single>::max());
    EXPECT_EQ(faults.pendingFault(), 0);
    // The tie itself overflows: half to even would carry it to 2^128, which no single holds.
    faults.storeSingle(target, bound);
    EXPECT_EQ(faults.pendingFault(), 6);
}

TEST(StoreSingle, BelowTheNormalRangeGivesSubnormalsOrZeroWithoutAFault) {
    ThrowingControl control;
    StatementFaults faults(control);
    Single target = 1;
    faults.storeSingle(target, typed("1E-40"));
    EXPECT_EQ(std::fpclassify(target), FP_SUBNORMAL);
    EXPECT_EQ(target, std::strtof("1E-40", nullptr));
    // 2^-150 is half the smallest subnormal, 2^-149; the tie goes to even, which is zero, and the
    // slightly larger value below rounds up.
    faults.storeSingle(target, scaleByPowerOfTwo(1, -150));
    EXPECT_EQ(target, 0.0f);
    faults.storeSingle(target, scaleByPowerOfTwo(1, -150) * Working{1.0000001});
    EXPECT_EQ(target, std::numeric_limits<Single>::denorm_min());
    EXPECT_EQ(faults.pendingFault(), 0);
}

TEST(CheckStatement, ReportsTheFirstPendingFaultAtTheStatementsPosition) {
    ThrowingControl control;
    StatementFaults faults(control);
    faults.checkStatement(100);  // nothing pending: nothing happens
    Single target = 0;
    faults.storeSingle(target, 1E39);
    faults.storeSingle(target, Working::notANumber());
    try {
        // The overflow came first and is the fault reported, with the position passed here.
        faults.checkStatement(117);
        FAIL() << "the pending fault was not reported";
    } catch (const RuntimeErrorRaised& raised) {
        EXPECT_EQ(raised.errorNumber, 6);
        EXPECT_EQ(raised.position, 117);
    }
}

struct PowerCase {
    Working base;
    Working exponent;
    Working expected;
};

TEST(RaiseToPower, SquareAndMultiplyAtTheWorkingPrecision) {
    const Working x = 1.08;
    // y = 5 is x, x^2, x^4, x^5; y = 100 is six squarings and two multiplications.
    const Working x2 = x * x;
    const Working x4 = x2 * x2;
    const Working x5 = x4 * x;
    Working y100 = x;
    // The bits of 100 (1100100) after the leading one, which y100 = x stands for: the exponent
    // runs 1, 3, 6, 12, 25, 50, 100. An exact match needs the same order of roundings.
    for (int bit : {1, 0, 0, 1, 0, 0}) {
        y100 = y100 * y100;
        if (bit) {
            y100 = y100 * x;
        }
    }
    const PowerCase cases[] = {
        {0, 0, 1}, {1, 0, 1}, {-0.5, 0, 1}, {x, 0, 1},
        {0, 1, 0}, {0, 5, 0}, {0, 100, 0},
        {1, 1, 1}, {1, 5, 1}, {1, 100, 1},
        {-0.5, 1, -0.5}, {-0.5, 5, -0.03125}, {-0.5, 100, scaleByPowerOfTwo(1, -100)},
        {x, 1, x}, {x, 5, x5}, {x, 100, y100},
        {2, -3, 0.125},
    };
    for (const PowerCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.base << " ^ " << c.exponent);
        EXPECT_EQ(raiseToPower(c.base, c.exponent), c.expected);
    }
}

}  // namespace
