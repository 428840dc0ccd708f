#pragma once
// Where the training-dummy test's script stands.
#include <cstdint>

namespace game {

struct DummyTestState {
    std::int32_t step = 0;
    float timer = 0.0f;  // seconds in the current step
    float runTimer = 0.0f;  // seconds since the script started
    bool finished = false;
};

}  // namespace game
