#pragma once
// The training-dummy test ("--test-manekina"): where its script stands, and its frame.
#include <cstdint>

namespace game {

class Game;

struct DummyTestState {
    bool headless = false;  // no screenshots and no camera tour
    std::int32_t step = 0;
    float timer = 0.0f;     // seconds in the current step
    float runTimer = 0.0f;  // seconds since the script started
    bool finished = false;
};

// One frame of the script while the game's "--test-manekina" switch is on.
void runDummyTest(Game& game, DummyTestState& t, float dt);

}  // namespace game
