#pragma once
// Small records of a run that the game core keeps in the game object: the world events with the
// king's arrival, the open level-up cards, experience crystals and coins, pickups and particles.
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/combat/combat_records.h"
#include "game/core/hero_state.h"

namespace game {

struct WorldEventState {
    std::uint8_t activeEvent = 0;      // kind of the event that runs or ran last
    std::int32_t lastEvent = -1;       // kind of the last event started in this run
    std::uint8_t eventCounts[5] = {};  // events of each kind started in this run (saturating)
    float eventTimeLeft = 0.0f;
    float boneTimer = 0.0f;
    std::int32_t goldenSkeletonId = 0;  // 0 = none
    std::int32_t challengeShrine = -1;
    float challengeTimeLeft = 0.0f;
    std::int32_t challengeKills = 0;
    std::int32_t challengeTarget = 0;
    std::int32_t challengeHero = -1;
};

// The world events and the king's arrival in the current run (world_events.cpp).
struct WorldEventRun {
    float nextEventTime = 0.0f;
    WorldEventState worldEvents;
    bool kingSpawned = false;
    float kingArrivalTime = 0.0f;  // seconds the final lair has counted toward the king
};

// The open card choices of the current run, one per hero slot (level_up.cpp).
struct LevelUpRun {
    LevelUpOffers levelUpOffers[kHeroSlots];
    std::int32_t levelUpCursor[kHeroSlots] = {};  // the highlighted card of each hero
    std::int32_t levelUpHero = 0;                 // whose cards are shown or were last chosen
};

// An experience crystal or a coin, flying to the hero that claimed it.
struct XpGem {
    glm::vec2 position{0.0f, 0.0f};
    glm::vec2 prevPosition{0.0f, 0.0f};  // position at the start of the step
    std::int32_t value = 0;              // experience, or gold for a coin
    std::int32_t owner = -1;             // the hero it flies to, -1 none
    std::uint8_t kind = 0;               // 1 coin, any other value an experience crystal
};

// A power-up lying on the ground, or flying to the hero that claimed it (game/core/pickups.h).
struct Pickup {
    glm::vec2 position{0.0f, 0.0f};
    glm::vec2 prevPosition{0.0f, 0.0f};  // position at the start of the step
    std::uint8_t kind = 0;               // PickupKind
    float life = 50.0f;                  // seconds left on the ground
    float age = 0.0f;                    // seconds since it dropped
    std::int32_t owner = -1;             // the hero it flies to, -1 none
};

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 colour{1.0f};
    float life = 0.0f;
    float maxLife = 0.0f;
    float size = 0.0f;
};

}  // namespace game
