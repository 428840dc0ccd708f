#pragma once
// The fight's areas on the ground, as lists built without OpenGL: the weapon rings (pending
// meteors, tornadoes, rune mines, dread waves, totems), the ground zones (consecrated ground,
// smoke, pending hammers, the bloody whirlwind's circle), the scorch marks and the glows under burning enemies. The scene pass
// draws them through Game::drawWeaponAreaRings (with the ground zones) and Game::drawMarkRings.
#include <vector>

#include "game/ui/render/scene_lists.h"

namespace game {

class Game;

// Pending meteors, tornadoes (a base disc and an outer ring), rune mines, running dread waves and
// totems, in that order.
void collectWeaponAreaRings(const Game& game, std::vector<GroundDecal>& out);
// Consecrated ground (an outer ring and an inner disc) and smoke, the pending hammers, then the
// bloody whirlwind's circle under each spinning hero (not in the town).
void collectGroundZoneRings(const Game& game, std::vector<GroundDecal>& out);
// The scorch marks younger than 7 s with their embers, then the glows under burning enemies that
// are not stunned, at their positions interpolated by alpha, only those in view and at most 8,
// 16 or 28 by the particles setting.
void collectMarkRings(const Game& game, float alpha, std::vector<GroundDecal>& out);

}  // namespace game
