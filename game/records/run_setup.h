#pragma once
// How a run started (and, once it ended, how it ended): the header of replays, run saves and the
// network run start. Copies are deep.
#include <cstdint>
#include <string>

#include "game/combat/pet_record.h"
#include "game/core/look.h"

namespace game {

struct RunSetup {
    std::string version;
    std::uint8_t networkGame = 0;
    std::uint8_t startedInTown = 0;
    std::uint32_t seed = 0;
    std::uint32_t netRunNumber = 0;
    std::uint8_t playerMask = 1;
    std::uint8_t localPlayer = 0;
    std::uint8_t heroClasses[4] = {};
    Look looks[4];
    std::uint8_t talents[4][6] = {};
    PetRecord dogs[4];
    std::uint32_t unlockMask = 0;
    std::int64_t startTime = 0;  // seconds since 1970-01-01 UTC
    std::string nick;
    std::string replayId;
    std::string result;
    std::uint32_t steps = 0;
    std::uint16_t stage = 0;
    std::uint32_t kills = 0;
    float runTime = 0.0f;
};

}  // namespace game
