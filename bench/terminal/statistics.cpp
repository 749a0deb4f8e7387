/*
 * Sorts a copy of the samples and reads the order statistics from it by index.
 */
#include "statistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace bench {

Summary summarize(std::vector<double> samples) {
    if (samples.empty()) throw std::invalid_argument("no samples");
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    Summary summary;
    // For four samples this is the mean of samples[1] and samples[2].
    summary.median = n % 2 == 1 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    // Ten samples give ceil(9.9) = 10, so p99 is samples[9], the largest.
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(n)));
    summary.p99 = samples[std::max<std::size_t>(rank, 1) - 1];
    summary.min = samples.front();
    summary.max = samples.back();
    summary.mean = std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(n);
    return summary;
}

}  // namespace bench
