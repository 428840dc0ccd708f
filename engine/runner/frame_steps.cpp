/*
 * Turns uneven frame times into whole simulation steps, carrying the remainder over in the
 * caller's accumulator.
 */
#include "engine/runner/frame_steps.h"

#include <algorithm>
#include <cmath>

namespace engine {

StepResult runFixedSteps(double& accumulator, double dt, double step, int maxSteps,
                         const std::function<bool()>& runStep) {
    StepResult result;
    accumulator += dt;
    // With dt 0.05 and step 0.02 this is 3 + 1 = 4, if maxSteps allows; the extra step lets a
    // carried remainder be worked off.
    const int limit = std::min(int(std::ceil(dt / step)) + 1, maxSteps);
    while (accumulator >= step && result.count < limit) {
        if (runStep()) {
            result.stopped = true;
            break;
        }
        accumulator -= step;
        result.count += 1;
    }
    if (result.stopped || result.count == limit) accumulator = std::min(accumulator, kMaxFrameTime);
    if (result.count == maxSteps) accumulator = 0.0;
    return result;
}

float interpolationAlpha(double accumulator, double step) { return float(std::min(1.0, accumulator / step)); }

}  // namespace engine
