#pragma once
// The small 2D vector helpers of the simulation, written out component by component so every
// build evaluates them in the same order (the build forbids contraction into fused multiply-add).
#include <cmath>

#include <glm/vec2.hpp>

namespace engine {

inline float dot2d(glm::vec2 a, glm::vec2 b) { return a.x * b.x + a.y * b.y; }

inline float length2d(glm::vec2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }

inline float distance2d(glm::vec2 a, glm::vec2 b) {
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace engine
