#pragma once
#include <functional>

namespace engine {

// Result of one frame's fixed stepping.
struct StepResult {
    int count = 0;         // steps run and counted
    bool stopped = false;  // stepping ended early because the application asked
};

// The longest frame time the clock admits, and the most simulation time carried over.
constexpr double kMaxFrameTime = 0.25;

// Runs the fixed steps of one frame: adds dt to the accumulator, then steps while a whole step
// is held, at most min(ceil(dt / step) + 1, maxSteps) times. runStep() runs one step and
// answers true when stepping must stop at once (that step's time stays in the accumulator).
// When stepping stopped or the limit was reached, the accumulator is clamped to 0.25 s; after
// maxSteps steps it is cleared.
StepResult runFixedSteps(double& accumulator, double dt, double step, int maxSteps,
                         const std::function<bool()>& runStep);

// The frame's interpolation factor min(1, accumulator / step).
float interpolationAlpha(double accumulator, double step);

}  // namespace engine
