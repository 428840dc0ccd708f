#pragma once
// Where the island test's script ("--test-wyspy") stands, and the autopilot through which its
// ship phase flies hero 0.
#include <cstdint>

#include "game/core/input_command.h"

namespace game {

struct ShipTestState {
    std::int32_t step = 0;
    bool screenshotTaken = false;
    float timer = 0.0f;  // seconds in the current step
};

struct IslandTestState {
    std::int32_t step = 0;
    float timer = 0.0f;  // seconds since the step began
    float waitTimer = 0.0f;  // seconds spent waiting for the island to exist
    std::int32_t errors = 0;
    bool finished = false;
    ShipTestState ship;
    // While on, hero 0's ship control reads this command instead of his step command.
    InputCommand shipAutopilot;
    bool shipAutopilotOn = false;
};

}  // namespace game
