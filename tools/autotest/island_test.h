#pragma once
// The island test ("--test-wyspy"): where its script stands, the autopilot through which its ship
// phase flies hero 0, and its frame and step entries.
#include <cstdint>

#include "game/core/input_command.h"

namespace game {

class Game;

struct ShipTestState {
    std::int32_t step = 0;
    bool screenshotTaken = false;
    float timer = 0.0f;  // simulated seconds in the current step
};

struct IslandTestState {
    bool headless = false;  // no screenshots and no build view
    std::int32_t step = 0;
    float timer = 0.0f;      // simulated seconds since the step began
    float waitTimer = 0.0f;  // seconds spent waiting for the island to exist
    std::int32_t errors = 0;
    bool finished = false;
    ShipTestState ship;
    // While on, hero 0's ship control reads this command instead of his step command.
    InputCommand shipAutopilot;
    bool shipAutopilotOn = false;
};

// One frame of the script while the game's "--test-wyspy" switch is on.
void runIslandTest(Game& game, IslandTestState& t, float dt);
// The house: built, probed, read back from the file and through the codec.
void runHouseTest(Game& game, IslandTestState& t);
// The ship phase, one frame; true once it is done. Its timer moves with the steps.
bool runShipTest(Game& game, IslandTestState& t);

// Once per step where hero 0's ship control runs: the script's clocks follow the simulation, so
// that a slow window, which runs fewer steps than its frames' time, waits as long.
void islandTestStep(IslandTestState& t, float dt);
// Hero 0's ship command while the autopilot flies: true when command was replaced. A use press
// lasts for the one step that takes it.
bool islandTestShipCommand(IslandTestState& t, InputCommand& command);

}  // namespace game
