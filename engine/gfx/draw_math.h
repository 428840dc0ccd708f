#pragma once
// Small matrix helpers of the world drawing: placement matrices, the beam spindle, and the view
// frustum with its sphere test. Pure functions; nothing here touches OpenGL.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

// translate(position) * rotateY(yaw) * scale(scale).
glm::mat4 modelMatrix(const glm::vec3& position, float yaw, const glm::vec3& scale);

// The matrix that stretches a sphere of radius 0.5 at the origin into a spindle from one point
// to the other: columns s * thickness, (d x s) * thickness, d * length and the midpoint, where d
// is the unit direction and s = normalise(reference x d) with the reference (1, 0, 0) for a
// nearly vertical beam (|d.y| > 0.99), else (0, 1, 0). False (out untouched) when the points are
// closer than 1e-4 or the thickness is not above 0.
bool beamMatrix(const glm::vec3& from, const glm::vec3& to, float thickness, glm::mat4& out);

// The six planes (normal xyz, distance w; normals of unit length) of a view-projection matrix in
// the order left, right, bottom, top, near, far; each points into the visible volume.
void frustumPlanesOf(const glm::mat4& viewProj, glm::vec4 planes[6]);
// False as soon as the sphere lies wholly behind one plane (n . c + d < -radius).
bool sphereInPlanes(const glm::vec4 planes[6], const glm::vec3& centre, float radius);

}  // namespace engine
