/*
 * Builds pieces between two points: frame() turns a start and a direction into a matrix, and bar()
 * and spike() draw along its local y from 0 to the distance. face() and arc() work without it.
 */
#include "tools/assetgen/models/mesh_parts.h"

#include <cmath>

#include "tools/assetgen/models/mathx.h"

namespace assetgen::models {
namespace {

constexpr int kJoint = 0;

}  // namespace

glm::mat4 frame(const glm::vec3& origin, const glm::vec3& along, const glm::vec3& up) {
    const glm::vec3 y = glm::normalize(along);
    glm::vec3 u = up - y * glm::dot(up, y);
    // With up parallel to y nothing is left to normalise, so x stands in, or z when y is within
    // about 26 degrees of the x axis.
    if (!(glm::length(u) > 1e-5f)) u = std::abs(y.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
    const glm::vec3 z = glm::normalize(u - y * glm::dot(u, y));
    const glm::vec3 x = glm::cross(y, z);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(x, 0.0f);
    m[1] = glm::vec4(y, 0.0f);
    m[2] = glm::vec4(z, 0.0f);
    m[3] = glm::vec4(origin, 1.0f);
    return m;
}

void bar(Kit& k, const glm::vec3& a, const glm::vec3& b, float w, float t, const glm::vec3& up) {
    const float len = glm::length(b - a);
    // Coincident ends give frame() no direction to normalise, so nothing is drawn.
    if (!(len > 1e-6f)) return;
    k.slabM(kJoint, frame(a, b - a, up), 0.0f, len, {w, t}, {w, t});
}

void spike(Kit& k, const glm::vec3& a, const glm::vec3& b, float ra, float rb, int sides, const glm::vec3& up) {
    const float len = glm::length(b - a);
    if (!(len > 1e-6f)) return;
    k.cone(kJoint, frame(a, b - a, up), 0.0f, ra, len, rb, sides);
}

void face(Kit& k, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
          const glm::vec3& out) {
    // The crossed diagonals give the normal of the order a, b, c, d; if it opposes out, both
    // triangles are reversed.
    const glm::vec3 n = glm::cross(c - a, d - b);
    if (glm::dot(n, out) >= 0.0f) {
        k.tri(kJoint, a, b, c);
        k.tri(kJoint, a, c, d);
    } else {
        k.tri(kJoint, a, c, b);
        k.tri(kJoint, a, d, c);
    }
}

std::vector<glm::vec2> arc(const glm::vec2& centre, float radius, float from, float to, int steps) {
    std::vector<glm::vec2> p;
    for (int i = 0; i <= steps; ++i) {
        // steps must be at least 1: 0 would divide 0 by 0.
        const float a = from + (to - from) * float(i) / float(steps);
        p.push_back(centre + radius * glm::vec2(fcos(a), fsin(a)));
    }
    return p;
}

}  // namespace assetgen::models
