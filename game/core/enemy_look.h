#pragma once
// How one enemy differs from the others of its kind: proportions, a turn of the head, a tint, a
// size and an optional head attachment. Presentation only; recomputed on demand from the enemy's
// id and the run seed, so an enemy keeps its look for its whole life and on every peer.
#include <cstdint>

#include <glm/vec3.hpp>

namespace game {

struct EnemyLook {
    float vary0 = 0.0f;                // first proportion factor around 1
    float vary1 = 0.0f;                // second proportion factor around 1
    float turn = 0.0f;                 // angle offset in radians, 0 when not drawn
    float spare = 0.0f;                // always 0: with the three above it is the vec4 of the instance data
    glm::vec3 tint{1.0f, 1.0f, 1.0f};  // multiplier of the kind's colour
    float size = 1.0f;                 // multiplier of the kind's model scale
    std::int32_t headPart = -1;        // head attachment index, -1 = none
};

}  // namespace game
