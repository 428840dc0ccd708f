#pragma once
// A run's clock as it is shown and counted. The run time in a run header or in "save.txt" comes
// from a file and is not trusted: it must never reach an integer conversion unbounded.
#include <algorithm>
#include <cmath>

namespace game {

// No real run lasts longer (about 11.5 days); a longer time counts as this.
inline constexpr float kLongestRunSeconds = 1e6f;

// The run time held to 0..kLongestRunSeconds; a time that is no finite number counts as 0.
inline float boundedRunSeconds(float seconds) {
    return std::isfinite(seconds) ? std::clamp(seconds, 0.0f, kLongestRunSeconds) : 0.0f;
}

}  // namespace game
