/*
 * Checks how the text of a printer timeout setting becomes milliseconds, and the message that
 * refuses a bad one. The first test runs a table of texts through the parser, where an empty
 * result stands for a refusal. The second fixes the refusal's exact wording, with the offending
 * value quoted in it.
 */
#include "platform/printer_timeout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace {

using std::chrono::milliseconds;

TEST(PrinterTimeoutSetting, IsAPositiveDecimalNumberOfSecondsUpToADay) {
    // Limits and rounding apply to the exact decimal value: 1.0005 s is 1000.5 ms and gives 1001,
    // and an excess in the 27th decimal still lifts 1 ms to 2, which a double would lose.
    // 86400.0001 is refused, not rounded or clamped to the day.
    const struct {
        const char* value;
        // nullopt means refused, which differs from unset or blank: those give the default of
        // 30000 ms.
        std::optional<milliseconds> expected;
    } cases[] = {
        // Unset or blank: the default.
        {nullptr, milliseconds(30000)},
        {"", milliseconds(30000)},
        {"  \t", milliseconds(30000)},
        // Seconds, with a fraction, rounded up to a whole millisecond.
        {"30", milliseconds(30000)},
        {"5", milliseconds(5000)},
        {"007", milliseconds(7000)},
        {"0.5", milliseconds(500)},
        {".25", milliseconds(250)},
        {"2.", milliseconds(2000)},
        {"1.0005", milliseconds(1001)},
        {"0.0001", milliseconds(1)},
        {"0.001000000000000000000000001", milliseconds(2)},
        {"1.2340", milliseconds(1234)},
        // Blanks around the number.
        {" 5", milliseconds(5000)},
        {"5 ", milliseconds(5000)},
        {"\t 2.5 \t", milliseconds(2500)},
        // A day at most.
        {"86400", milliseconds(86400000)},
        {"86400.000", milliseconds(86400000)},
        {"86400.0001", std::nullopt},
        {"86401", std::nullopt},
        {"1000000", std::nullopt},
        {"99999999999999999999999999999999", std::nullopt},
        // Not a positive decimal number of seconds.
        {"0", std::nullopt},
        {"0.0", std::nullopt},
        {"0.0000", std::nullopt},
        {"-2", std::nullopt},
        {"+5", std::nullopt},
        {"abc", std::nullopt},
        {"2s", std::nullopt},
        {"0x5", std::nullopt},
        {"1e1", std::nullopt},
        {"0,5", std::nullopt},
        {"5 5", std::nullopt},
        {".", std::nullopt},
        {"1.2.3", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"\xD9\xA5", std::nullopt},  // an Arabic-Indic five
    };
    for (const auto& c : cases) {
        // A std::string must not be built from a null pointer, so the unset case gets its own
        // label. The quotes make blank values visible in a failure.
        SCOPED_TRACE(c.value == nullptr ? "(unset)" : std::string("\"") + c.value + "\"");
        EXPECT_EQ(printerTimeoutFromSetting(c.value), c.expected);
    }
}

TEST(PrinterTimeoutSetting, RefusalIsOneLineNamingTheVariableAndTheValue) {
    EXPECT_EQ(printerTimeoutRefusal("abc"),
              "payback: PAYBACK_PRINTER_TIMEOUT=\"abc\" no vale: debe ser una cantidad de segundos mayor que 0 y "
              "hasta 86400 (24 horas)");
    // The line feed and the tab each come out as a question mark, so the message stays on one line
    // whatever the value holds.
    EXPECT_EQ(printerTimeoutRefusal("1\n2\t"),
              "payback: PAYBACK_PRINTER_TIMEOUT=\"1?2?\" no vale: debe ser una cantidad de segundos mayor que 0 y "
              "hasta 86400 (24 horas)");
}

}  // namespace
