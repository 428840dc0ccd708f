#include <gtest/gtest.h>

#include "engine/runner/frame_steps.h"

namespace {

constexpr double kStep = 1.0 / 60.0;

struct StepCase {
    const char* name;
    double accumulator;
    double dt;
    int stopAfter;  // runStep answers true on this call (1-based); 0 never
    int expectedCount;
    bool expectedStopped;
    double expectedAccumulator;
};

TEST(FrameSteps, FollowsTheStepLimitsAndClamps) {
    const StepCase cases[] = {
        {"one step from empty", 0.0, kStep, 0, 1, false, 0.0},
        {"leftover of a whole step lets a second run", kStep, kStep, 0, 2, false, 0.0},
        {"leftover of almost a step waits", kStep * 0.999, kStep, 0, 1, false, kStep * 0.999},
        {"short frame runs nothing", 0.0, kStep * 0.5, 0, 0, false, kStep * 0.5},
        // A 1 s stall arrives as 0.25 s: min(16, 5) = 5 steps, then the accumulator is cleared.
        {"stall runs five and clears", 0.0, 0.25, 0, 5, false, 0.0},
        // The limit of two steps is reached with time left over: the rest is clamped to 0.25 s.
        {"limit reached clamps the rest", 0.3, kStep, 0, 2, false, 0.25},
        {"limit reached under the clamp keeps the rest", 0.2, kStep, 0, 2, false, 0.2 - kStep},
        // The application stops at the first step: nothing counted, the time stays.
        {"stop at first step keeps its time", 0.0, kStep, 1, 0, true, kStep},
        {"stop clamps to a quarter second", 0.3, kStep, 1, 0, true, 0.25},
        {"stop after one counted step", 0.0, 2 * kStep, 2, 1, true, kStep},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        double acc = c.accumulator;
        int calls = 0;
        const engine::StepResult r = engine::runFixedSteps(acc, c.dt, kStep, 5, [&] {
            ++calls;
            return calls == c.stopAfter;
        });
        EXPECT_EQ(r.count, c.expectedCount);
        EXPECT_EQ(r.stopped, c.expectedStopped);
        EXPECT_NEAR(acc, c.expectedAccumulator, 1e-12);
    }
}

TEST(FrameSteps, InterpolationFactorIsCappedAtOne) {
    EXPECT_FLOAT_EQ(engine::interpolationAlpha(0.0, kStep), 0.0f);
    EXPECT_FLOAT_EQ(engine::interpolationAlpha(kStep / 2, kStep), 0.5f);
    EXPECT_FLOAT_EQ(engine::interpolationAlpha(0.25, kStep), 1.0f);
}

}  // namespace
