#pragma once
// What the fights leave that only drawing shows: the fire passing from one burning enemy to the
// next and the scorch marks on the ground. Presentation only; nothing steps on them.
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game {

// The fire passing from one enemy to the next: drawn for 0.35 s, presentation only (at most 64).
struct FireJumpArc {
    glm::vec3 from{0.0f};  // world metres, y up
    glm::vec3 to{0.0f};
    float age = 0.0f;  // seconds
};

// A scorch mark where a burning enemy died or a barrel exploded; presentation only, kept for 7 s
// (at most 48, oldest first).
struct GroundMark {
    glm::vec2 position{0.0f, 0.0f};  // world x and z
    float age = 0.0f;                // seconds
    float size = 0.0f;               // radius, m
    std::uint8_t flames = 1;         // flames rise from it for its first 0.6 s
};

}  // namespace game
