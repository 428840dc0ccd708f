#pragma once
// The fire pass's pieces outside the game object: the ageing of the fire-jump arcs and ground
// marks, and the instance builder, both without OpenGL.
#include <glm/vec3.hpp>

namespace game {

class Game;

// Most fire instances of one view, ember flames and sparks per burning enemy, by the particles
// setting (clamped to 0..2).
inline constexpr int kFireInstanceCaps[3] = {500, 1000, 1600};
inline constexpr int kFireEmberCounts[3] = {1, 2, 3};
inline constexpr int kFireSparkCounts[3] = {1, 3, 4};
inline constexpr float kFireArcLife = 0.35f;  // seconds a fire-jump arc is drawn
inline constexpr float kGroundMarkLife = 7.0f;

// Adds the frame time since the last fire pass (Game::fireClock, at most 0.1 s) to every arc
// and mark and drops the expired ones in order; a second pass in the same frame ages nothing.
void ageFireVisuals(Game& game);

// Fills Game::fireInstances with the view's flames and sparks in the order burning enemies,
// arcs, mark flames, burning ground, barrels, up to the cap of the particles setting; every
// piece outside the view's frustum is left out.
void buildFireInstances(Game& game, const glm::vec3& cameraPosition, float alpha);

}  // namespace game
