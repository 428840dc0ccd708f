#pragma once
// The game's view of the run save file.
#include <cstdint>
#include <vector>

#include "game/records/run_setup.h"

namespace game {

struct RunSave {
    bool exists = false;
    bool compatible = false;  // same version and not a network recording
    bool corrupt = false;
    RunSetup setup;
    std::uint32_t steps = 0;
    std::uint32_t stateHash = 0;
    std::int32_t heroLevel = 1;
    std::int32_t dogLevel = -1;
    std::int32_t dogXp = 0;
    std::vector<std::uint8_t> stream;
};

}  // namespace game
