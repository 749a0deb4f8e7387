#include "chart/axis_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace chart {

namespace {

// U+202F, narrow no-break space, in UTF-8: groups of digits stay together.
constexpr const char* digitGroupGap = "\xE2\x80\xAF";

constexpr double scientificFrom = 1e9;

int decimalsFor(double step) {
    if (step >= 1) {
        return 0;
    }
    return static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
}

std::string withDecimalComma(std::string text) {
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// "1234567" to "1 234 567", from five digits on.
std::string grouped(const std::string& digits) {
    if (digits.size() < 5) {
        return digits;
    }
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text += digitGroupGap;
        }
        text += digits[i];
    }
    return text;
}

}  // namespace

AxisScale niceScale(double dataLow, double dataHigh, int mostTicks, double leastStep) {
    // Three ticks at least: a range across zero needs them.
    mostTicks = std::max(mostTicks, 3);
    double low = std::min(dataLow, dataHigh);
    double high = std::max(dataLow, dataHigh);
    if (!(high > low)) {
        // One value: a range of one round step above it (below, if it is
        // negative), so that the value sits on an end.
        const double size = low == 0 ? 1 : std::pow(10.0, std::floor(std::log10(std::fabs(low))));
        if (low < 0) {
            high = 0;
            low = std::min(low, -size);
        } else {
            high = low + std::max(size, leastStep > 0 ? leastStep : size);
            low = low == 0 ? 0 : low;
        }
    }
    AxisScale scale;
    const double span = high - low;
    // Each power of ten computed afresh, so that the steps are the nearest
    // doubles to 1, 2 and 5 times it.
    for (int exponent = static_cast<int>(std::floor(std::log10(span / mostTicks))) - 1; exponent < 300; ++exponent) {
        const double power = std::pow(10.0, exponent);
        for (const double multiple : {1.0, 2.0, 5.0}) {
            const double step = multiple * power;
            if (step < leastStep) {
                continue;
            }
            // A quotient a rounding away from a whole number is that number.
            const double first = std::floor(low / step + 1e-9);
            const double last = std::ceil(high / step - 1e-9);
            if (last - first + 1 <= mostTicks) {
                scale.step = step;
                scale.low = first * step;
                scale.high = last * step;
                for (double i = first; i <= last; ++i) {
                    scale.ticks.push_back(i == 0 ? 0.0 : i * step);
                }
                return scale;
            }
        }
    }
    // Not reached for finite data: the largest steps give three ticks.
    scale = {low, high, span, {low, high}};
    return scale;
}

std::string tickText(double value, double step) {
    if (value == 0) {
        return "0";
    }
    char text[64];
    if (std::fabs(value) >= scientificFrom || step >= scientificFrom) {
        const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
        const double mantissa = value / std::pow(10.0, exponent);
        // As many decimals as the step shows at this power, and no more
        // than the mantissa needs.
        const int decimals = std::clamp(decimalsFor(step / std::pow(10.0, exponent)), 0, 6);
        std::snprintf(text, sizeof text, "%.*f", decimals, mantissa);
        std::string digits(text);
        if (digits.find('.') != std::string::npos) {
            digits.erase(digits.find_last_not_of('0') + 1);
            if (digits.back() == '.') {
                digits.pop_back();
            }
        }
        std::snprintf(text, sizeof text, "E%+03d", exponent);
        return withDecimalComma(digits) + text;
    }
    const int decimals = decimalsFor(step);
    std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(value));
    std::string digits(text);
    std::string fraction;
    if (const std::size_t point = digits.find('.'); point != std::string::npos) {
        fraction = digits.substr(point);
        fraction[0] = ',';
        digits.erase(point);
    }
    // Appended in order: a text put in front of a temporary string makes
    // GCC 12's optimiser warn of an overlap that cannot happen.
    std::string shown = value < 0 ? "-" : "";
    shown += grouped(digits);
    shown += fraction;
    return shown;
}

}  // namespace chart
