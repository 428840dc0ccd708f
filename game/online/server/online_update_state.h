#pragma once
// What the online update keeps from frame to frame: the statistics timer and a headless run's
// clock.
#include <cstdint>

namespace game {

struct OnlineUpdateState {
    float statsTimer = 0.0f;        // seconds until the records may be reported again
    std::uint64_t lastClockNs = 0;  // a headless run's clock: the previous frame, 0 before the first
};

}  // namespace game
