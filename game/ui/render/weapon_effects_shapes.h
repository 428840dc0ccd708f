#pragma once
// The small placement helpers the weapon effect files share: interpolation, yaw of a flight
// direction, and pushing a placed sphere or effect model into this frame's batches.
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/gfx/draw_math.h"
#include "engine/math/det_math.h"
#include "game/core/game.h"

namespace game::weapon_fx {

inline constexpr float kTwoPi = 6.2831855f;
inline constexpr float kQuarterTurn = 1.5708f;

inline glm::vec2 lerp2(glm::vec2 from, glm::vec2 to, float alpha) { return from + alpha * (to - from); }
inline float fract(float x) { return x - std::floor(x); }
// The yaw that turns a model's +z along the direction.
inline float flightYaw(glm::vec2 dir) { return engine::detAtan2(dir.x, dir.y); }
// (cos a, sin a) on the ground plane.
inline glm::vec2 around(float angle) { return {engine::detCosf(angle), engine::detSinf(angle)}; }
inline glm::vec3 at(glm::vec2 ground, float height) { return {ground.x, height, ground.y}; }

inline void sphere(Game& game, const glm::vec3& position, float yaw, const glm::vec3& scale, const glm::vec3& colour,
                   float glow) {
    pushSphereInstance(game, engine::modelMatrix(position, yaw, scale), colour, glow);
}
inline void sphere(Game& game, const glm::vec3& position, float size, const glm::vec3& colour, float glow) {
    sphere(game, position, 0.0f, glm::vec3(size), colour, glow);
}
// True when the model took the instance; false (nothing added) when it is not loaded.
inline bool model(Game& game, int index, const glm::vec3& position, float yaw, const glm::vec3& scale,
                  const glm::vec3& colour, float glow) {
    return game.pushFxInstance(index, engine::modelMatrix(position, yaw, scale), colour, glow);
}

}  // namespace game::weapon_fx
