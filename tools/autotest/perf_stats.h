#pragma once
// The summaries of the performance and mass-death tests' samples.
#include <vector>

namespace game {

struct FrameStats {
    float mean = 0.0f;
    float median = 0.0f;     // element n / 2 of the sorted list
    float worstShare = 0.0f; // mean of the last max(1, n / 100) elements: the worst 1 %
    float maximum = 0.0f;
};
// Sorts the list; an empty list gives zeros.
FrameStats frameStats(std::vector<float>& values);

struct TimingSummary {
    float mean = 0.0f;
    float percentile95 = 0.0f;  // element min(n * 95 / 100, n - 1) of a sorted copy
    float worst = 0.0f;
};
TimingSummary timingSummary(const std::vector<float>& values);

// The performance test's stall limit for a scene: max(median + 10, 2.5 x median) milliseconds.
float stallThreshold(float medianMs);

}  // namespace game
