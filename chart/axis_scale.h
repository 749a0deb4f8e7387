#pragma once

#include <string>
#include <vector>

namespace chart {

// An axis's range, cut by ticks at a round step (1, 2 or 5 times a power
// of ten), covering the data.
struct AxisScale {
    double low = 0;
    double high = 1;
    double step = 1;
    std::vector<double> ticks;  // low, low + step, ..., high
};

// The smallest round step that covers [dataLow, dataHigh] with at most
// `mostTicks` ticks (at least 3), the ends on ticks. `leastStep` keeps the
// step from going below it (1 for whole years). An empty range is widened
// to one step.
AxisScale niceScale(double dataLow, double dataHigh, int mostTicks, double leastStep = 0);

// A tick's value as a reader expects it in Spanish: a decimal comma, as
// many decimals as the step needs, groups of three digits apart by a
// narrow blank from five digits on ("5000", "25 000", "0,5"); from a
// thousand million on, a mantissa and a power of ten ("2,5E+12").
std::string tickText(double value, double step);

}  // namespace chart
