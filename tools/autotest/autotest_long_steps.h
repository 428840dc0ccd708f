#pragma once
// The headless autotest's ten longest steps: each with its place in the test and what the game
// said the step did (its StepEvent bits), kept longest first so that hitches stay visible in the
// summary.
#include <cstdint>
#include <string>

namespace game {

inline constexpr int kLongStepsKept = 10;

struct LongStep {
    double ms = 0.0;
    std::int32_t frame = 0;  // the test's frame number; headless frames carry one step each
    float testClock = 0.0f;
    std::uint64_t enemies = 0;
    std::uint32_t events = 0;  // StepEvent bits
};

// The longest steps seen so far, longest first; among equal times the earlier step stays ahead.
struct LongSteps {
    LongStep steps[kLongStepsKept] = {};
    std::int32_t count = 0;
};

// Keeps the step when it is among the ten longest.
void noteLongStep(LongSteps& list, const LongStep& step);

// "zmiana etapu, budowa miasta" for the bits set, "zwykly krok" for none.
std::string stepEventsText(std::uint32_t events);

// One summary line: rank (1-based), time in the test, frame, milliseconds, enemies and events.
std::string longStepLine(std::int32_t rank, const LongStep& step);

}  // namespace game
