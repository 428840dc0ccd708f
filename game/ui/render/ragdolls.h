#pragma once
// Ragdolls of fallen enemies: verlet points, one per joint, joined by distance links, thrown away
// from the killer, tumbling onto the terrain and sinking into it. Made by the enemy death inside
// the step but purely visual: their random numbers come from the effects generator, their pose
// from the render clock, and the frame steps them at their own 1/60 s sub-steps. The game object
// holds the list (Game::ragdolls, Game::ragdollClock) and the methods that make, step and draw
// them; the geometry below is kept apart so it can be checked without OpenGL.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "game/combat/combat_records.h"

namespace engine {
struct Model;
}

namespace game {

class Game;

inline constexpr std::size_t kRagdollCap = 14;
inline constexpr float kRagdollLife = 2.2f;              // seconds before removal
inline constexpr float kRagdollSubStep = 1.0f / 60.0f;   // one verlet step
inline constexpr float kRagdollClockCap = 1.0f / 15.0f;  // at most four sub-steps per frame
inline constexpr float kRagdollSinkStart = 1.6f;         // seconds fully above ground
inline constexpr float kRagdollSinkSpeed = 1.3f;         // m/s into the ground after that
inline constexpr float kRagdollReach2 = 400.0f;          // deaths beyond 20 m of every hero make none
inline constexpr std::int32_t kRagdollMinJoints = 3;
inline constexpr std::int32_t kRagdollMaxJoints = 47;

// The orthonormal frame of two directions: columns x = a / |a|, z = (a x b) / |a x b|, y = z x x.
// False (out untouched) when a is shorter than 0.00001 or the two are in line.
bool ragdollFrame(const glm::vec3& a, const glm::vec3& b, glm::mat3& out);

// The rotation that takes unit vector a onto unit vector b (a half turn when they are opposite).
glm::mat3 rotationOnto(const glm::vec3& a, const glm::vec3& b);

// Fills the links, children, rest directions and rest frames of a ragdoll whose points and
// jointCount are set, from the skeleton's parent table (parents[i] < 0 for a root).
void buildRagdollLinks(Ragdoll& ragdoll, const std::vector<std::int32_t>& parents);

// One 1/60 s sub-step of one ragdoll over the game's ground: age, verlet with damping and
// gravity, then five passes of the links, each followed by the lift out of the terrain (the last
// pass also takes the landing's friction and downward speed).
void stepRagdoll(Ragdoll& ragdoll, const Game& game);

// The bone palette that draws the ragdoll's model with the identity model matrix: each joint's
// frame rebuilt from its points in closed form, carried down from its parent, and the whole body
// sunk by its age. out gets max(model.boneCount, jointCount) matrices.
void ragdollPalette(const Ragdoll& ragdoll, const engine::Model& model, std::vector<glm::mat4>& out);

// The ragdoll's root: the point of the first joint in its model's joint order (the first point
// when the model no longer matches).
glm::vec3 ragdollRoot(const Game& game, const Ragdoll& ragdoll);

}  // namespace game
