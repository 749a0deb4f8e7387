#pragma once

#include <vector>

namespace bench {

struct Summary {
    double median = 0;
    double p99 = 0;  // nearest rank
    double min = 0;
    double max = 0;
    double mean = 0;
};

// The middle value (the mean of the two middle ones for an even count) and
// the 99th percentile by nearest rank, over at least one sample.
Summary summarize(std::vector<double> samples);

}  // namespace bench
