#pragma once
// The boss health bar's trailing damage band, apart from its drawing.
#include <cstdint>

namespace game {

// The boss's health as a fraction of its health at spawn (measured against at least 1), 0..1.
float bossHealthFraction(float hp, float maxHp);

// One frame of the trail: a boss other than the one followed makes the trail jump to its
// fraction; a rise (a heal) moves the trail up at once; a fall is followed at min(2.5 dt, 1) of
// the distance.
void advanceBossTrail(float& trail, std::int32_t& followedId, std::int32_t bossId, float fraction, float dt);

}  // namespace game
