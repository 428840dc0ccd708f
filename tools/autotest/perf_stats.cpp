// The sample summaries.
#include "tools/autotest/perf_stats.h"

#include <algorithm>
#include <cstddef>

namespace game {
namespace {

// Boils lists of samples down to a few figures by sorting them ascending, so that a tail mean is a
// suffix starting at from, which must stay below the size or the division is by zero.
float meanOf(const std::vector<float>& values, std::size_t from) {
    double sum = 0.0;
    for (std::size_t i = from; i < values.size(); ++i) sum += static_cast<double>(values[i]);
    return static_cast<float>(sum / static_cast<double>(values.size() - from));
}

}  // namespace

FrameStats frameStats(std::vector<float>& values) {
    FrameStats stats;
    if (values.empty()) return stats;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    stats.mean = meanOf(values, 0);
    stats.median = values[n / 2];
    // With 250 samples this averages the last 2; below 200 it is the single largest.
    stats.worstShare = meanOf(values, n - std::max<std::size_t>(1, n / 100));
    stats.maximum = values.back();
    return stats;
}

TimingSummary timingSummary(const std::vector<float>& values) {
    TimingSummary summary;
    if (values.empty()) return summary;
    std::vector<float> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    summary.mean = meanOf(sorted, 0);
    summary.percentile95 = sorted[std::min(n * 95 / 100, n - 1)];
    summary.worst = sorted.back();
    return summary;
}

// The terms meet near 6.7 ms: a median of 4 gives 14, one of 16 gives 40.
float stallThreshold(float medianMs) { return std::max(medianMs + 10.0f, 2.5f * medianMs); }

}  // namespace game
