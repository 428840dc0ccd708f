#pragma once
// Mesh pieces shared by the static models (props, stage objects and effects): a frame along a
// direction, bars, cones, single quads and circle arcs. Everything lands on joint 0: these models
// have no skeleton.
#include <vector>

#include <glm/glm.hpp>

#include "tools/assetgen/models/kit.h"

namespace assetgen::models {

// A frame at `origin` whose y axis runs along `along` and whose z axis is as close to `up` as
// possible (any axis across `along` when `up` runs along it).
glm::mat4 frame(const glm::vec3& origin, const glm::vec3& along, const glm::vec3& up);

// A straight beam from a to b with half width w (across) and half thickness t (towards `up`).
void bar(Kit& k, const glm::vec3& a, const glm::vec3& b, float w, float t, const glm::vec3& up = {0, 1, 0});

// A cone (or frustum) from a (radius ra) to b (radius rb).
void spike(Kit& k, const glm::vec3& a, const glm::vec3& b, float ra, float rb, int sides,
           const glm::vec3& up = {0, 1, 0});

// One quad as two triangles, wound to face `out`.
void face(Kit& k, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, const glm::vec3& out);

// Points on a circle arc in a plane, from angle `from` to `to` (radians), steps + 1 of them.
std::vector<glm::vec2> arc(const glm::vec2& centre, float radius, float from, float to, int steps);

}  // namespace assetgen::models
