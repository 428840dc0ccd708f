#pragma once
// The world pass's effects (zone 8 after the characters): the rules and the batch builders that
// need no OpenGL, so they can be checked without a context, and the drawing that uses them.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game {

class Game;

// How bright a crystal or coin is at ground distance d from the view's target: 1 near, fading
// to 0.08 with the distance and with the fog (fogOn false moves the fog start out by 10 and
// thins it to 0.45 of its density).
float pickupBrightness(float d, float fogStart, float fogDensity, bool fogOn);

// The size of a shooter's wind-up orb: 0.15 at a wind-up of 0.9, growing to 0.45 as it counts
// down to 0.4; never below 0, even for a wind-up that starts above 0.9.
float shooterWindupScale(float windup);

// The trail spheres of a swing at fraction f of its life with half arc alpha: 17 steps across
// the arc for wide swings (alpha > 2), else 8; as many as the sweep has passed.
int swingTrailCount(float halfArc, float f);

// Pushes the crossbow bolts, the skulls, the swing blades and trails, the enemy projectiles,
// the shooters' wind-up orbs and the crystals and coins of the view into the effect-model
// batches, each falling back to Game::sphereBatch when its model is missing.
void collectEffectInstances(Game& game, glm::vec2 target);

// Zone 8 from the bolts on: the batches above, beams, pickups, particles, the effect models and
// the fire pass.
void drawSceneEffects(Game& game, const glm::vec3& eye, glm::vec2 target);

}  // namespace game
