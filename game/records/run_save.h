#pragma once
// The game's view of the run save file.
#include <cstdint>
#include <string>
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

// The run save of the live run and the re-simulation that resumes a saved run.
struct RunSaveState {
    RunSave runSave;
    bool resuming = false;          // a saved run is being re-simulated
    bool resumeFrameGuard = false;  // one fast-forward batch per frame
    std::uint32_t resumeTargetSteps = 0;
    std::uint32_t resumeExpectedHash = 0;
    std::int32_t resumeStallCount = 0;
    bool runSavable = false;
    std::uint64_t lastRunSaveMs = 0;
    std::string runSaveMessage;
};

}  // namespace game
