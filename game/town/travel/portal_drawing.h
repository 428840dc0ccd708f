#pragma once
// The transition portal's drawing helpers that need no OpenGL: the swirl's streak values and
// path, so that they can be checked anywhere.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/gfx/instanced_mesh.h"

namespace game {

class Game;

// The swirl's value hash: a number in [0, 1] from two words.
float swirlHash(std::uint32_t a, std::uint32_t b);

// The four values of streak i: z0 = v(t, t >> 16), z1 = v(t >> 16, t + 2), z2 = v(t + 3,
// (t + 3) >> 16), z3 = v(t >> 16, t + 1) with t = 1 + 4i.
struct SwirlStreak {
    float z[4] = {};
    bool dark = false;  // every fourth streak (i mod 4 = 3)
    float side = 1.0f;  // +1 for odd i, -1 for even i
};
SwirlStreak swirlStreak(int index);

// The portal a swirl winds into: its ground point, ground height, normal and lateral axis.
struct SwirlPortal {
    glm::vec2 position{0.0f};
    float ground = 0.0f;
    glm::vec2 normal{0.0f, 1.0f};
    glm::vec2 lateral{1.0f, 0.0f};
};

// The point of a streak's path at phase u (0 far out, 1 in the portal's centre).
glm::vec3 transitionPortalSwirl(const SwirlPortal& portal, const SwirlStreak& streak, float u);

// The number of streaks for the particles setting (40, 80, 130; out of range counts as 2).
int swirlStreakCount(int particlesSetting);

// One box of the frame in the frame's space (basic program bound).
void drawPortalSwirl(Game& game, std::vector<engine::Instance>& instances);
void drawTransitionPortalFrame(Game& game, bool arrivalSide);
void drawTransitionPortalSurface(Game& game, const glm::vec3& eye, int side, float fovY, float aspect);

}  // namespace game
