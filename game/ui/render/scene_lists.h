#pragma once
// What the first half of the world pass lays on the ground, as lists built without OpenGL: the
// blob shadows of one view and the glowing ground decals; and the two draws of those lists.
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/gfx/instanced_mesh.h"

namespace game {

class Game;

// One glowing disc or ring on the ground (Game::drawGroundDisc).
struct GroundDecal {
    glm::vec2 position{0.0f};  // x, z
    float radius = 0.0f;
    glm::vec3 colour{0.0f};
    float alpha = 0.0f;
    float ring = 0.0f;  // ring width; 0 = a filled disc
};

// A colour of one of the fixed tables (red, green, blue) as a vector.
inline glm::vec3 tableColour(const float (&rgb)[3]) { return {rgb[0], rgb[1], rgb[2]}; }

// A blob shadow's disc instance: at height 0.02 under the caster, scale (s, 1, s), colour and
// value 0.
engine::Instance blobShadow(glm::vec2 position, float scale);

// The blob shadows of a view, in the pass's order: joined heroes, their dogs, enemies, ragdolls
// (at their root joint, shrinking over their life), corpses without a ragdoll and props within
// 62 units of the target. Enemies, ragdolls and corpses outside the view's frustum
// (Game::frustumPlanes) are left out. Nothing when the shadows setting is off or the view is
// drawn reduced.
void collectBlobShadows(const Game& game, glm::vec2 target, bool reduced, std::vector<engine::Instance>& out);

// Draws the blob shadows of a list with the instanced program over the disc, darkening the
// ground under them; blending must be on and depth writes off. Counts one draw when there is any.
void drawBlobShadows(Game& game, const std::vector<engine::Instance>& shadows);

// The heroes' ground decals and the teleporter's call ring: per hero slot the plague circle's
// aura and the revive ring of a downed hero with lives left, then the call ring while charging.
void collectHeroDecals(const Game& game, std::vector<GroundDecal>& out);
// The glow decals of shrines and elite enemies.
void collectGlowDecals(const Game& game, std::vector<GroundDecal>& out);
// The burning zones, fading in over their first 1/6 s and out over their last 0.5 s.
void collectFireZoneDecals(const Game& game, std::vector<GroundDecal>& out);
// The lightning strikes and blast rings of the combat effects.
void collectCombatEffectDecals(const Game& game, std::vector<GroundDecal>& out);

// Draws every decal of the list with Game::drawGroundDisc (the basic program in decal mode).
void drawGroundDecals(Game& game, const std::vector<GroundDecal>& decals);

}  // namespace game
